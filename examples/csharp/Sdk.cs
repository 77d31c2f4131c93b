// The SDK as a C# object over the native binding: one instance at a time, used from the thread
// that made it; its events run inside Tick and RunUntil, as the C interface's callbacks do.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Keltar
{
    public sealed class Settings
    {
        public string AppKey, GameId, AppId, Agent, AppVersion, BundleId;
        public string ServerUrl, DataDir, ResourcesDir, AppBundleDir;
        public int SurfaceWidth = 750, SurfaceHeight = 1334;
        public float Scale = 2;
        public int StoreAnswer = Api.StoreAsk;
        public bool VirtualClock;
    }

    // The overlay's persistent buffer: managed memory pinned for its whole life, so the SDK sees
    // the same buffer every frame and draws only what changed.
    public sealed class FrameBuffer : IDisposable
    {
        public readonly int Width, Height, Stride;
        public readonly byte[] Pixels;
        GCHandle pin;

        public FrameBuffer(int width, int height)
        {
            Width = width;
            Height = height;
            Stride = width * 4;
            Pixels = new byte[Stride * height];
            pin = GCHandle.Alloc(Pixels, GCHandleType.Pinned);
        }

        public IntPtr Address { get { return pin.AddrOfPinnedObject(); } }

        // The premultiplied ARGB32 pixel at (x, y), native byte order.
        public uint At(int x, int y) { return BitConverter.ToUInt32(Pixels, y * Stride + x * 4); }

        public void Dispose() { if (pin.IsAllocated) pin.Free(); }
    }

    public sealed class Sdk : IDisposable
    {
        public event Action<int, string> Log;
        public event Action<string, string> OpenWebPage;
        public event Action<string> OpenUrl;
        public event Action<string, string, string, string> LoginSucceeded; // login time, user name, sign, real-name status
        public event Action<long, string> LoginFailed;

        IntPtr handle;
        GCHandle self;
        Func<bool> condition;
        readonly List<GCHandle> pending = new List<GCHandle>(); // requests in flight; freed when done or destroyed

        // The native side holds only function pointers: these delegates live as long as the process.
        static readonly LogFn logFn = OnLog;
        static readonly OpenWebPageFn openWebPageFn = OnOpenWebPage;
        static readonly OpenUrlFn openUrlFn = OnOpenUrl;
        static readonly LoginSuccessFn loginSuccessFn = OnLoginSuccess;
        static readonly LoginFailureFn loginFailureFn = OnLoginFailure;
        static readonly RoleDoneFn roleDoneFn = OnRoleDone;
        static readonly PayDoneFn payDoneFn = OnPayDone;
        static readonly ConditionFn conditionFn = OnCondition;

        public static string Version { get { return Utf8.Read(Native.Version()); } }

        // The SDK, or an exception with the native reason.
        public Sdk(Settings settings, bool webPagesToGame = false, bool linksToGame = false)
        {
            self = GCHandle.Alloc(this);
            var options = new Options();
            Native.OptionsInit(ref options);
            var strings = new List<IntPtr>();
            Func<string, IntPtr> s = text => { var p = Utf8.Alloc(text); strings.Add(p); return p; };
            options.AppKey = s(settings.AppKey);
            options.GameId = s(settings.GameId);
            options.AppId = s(settings.AppId);
            options.Agent = s(settings.Agent);
            options.AppVersion = s(settings.AppVersion);
            options.BundleId = s(settings.BundleId);
            options.ServerUrl = s(settings.ServerUrl);
            options.DataDir = s(settings.DataDir);
            options.ResourcesDir = s(settings.ResourcesDir);
            options.AppBundleDir = s(settings.AppBundleDir);
            options.SurfaceWidth = settings.SurfaceWidth;
            options.SurfaceHeight = settings.SurfaceHeight;
            options.Scale = settings.Scale;
            options.StoreAnswer = settings.StoreAnswer;
            options.VirtualClock = settings.VirtualClock ? 1 : 0;
            options.Log = Marshal.GetFunctionPointerForDelegate(logFn);
            if (webPagesToGame) options.OpenWebPage = Marshal.GetFunctionPointerForDelegate(openWebPageFn);
            if (linksToGame) options.OpenUrl = Marshal.GetFunctionPointerForDelegate(openUrlFn);
            options.UserData = GCHandle.ToIntPtr(self);
            var error = new byte[512];
            handle = Native.Create(ref options, error, (UIntPtr)error.Length);
            foreach (var p in strings) Marshal.FreeHGlobal(p); // the SDK copied them
            if (handle == IntPtr.Zero)
            {
                self.Free();
                int n = Array.IndexOf(error, (byte)0);
                throw new InvalidOperationException(System.Text.Encoding.UTF8.GetString(error, 0, n < 0 ? error.Length : n));
            }
        }

        public void Dispose()
        {
            if (handle == IntPtr.Zero) return;
            Native.Destroy(handle); // no callback runs after it
            handle = IntPtr.Zero;
            foreach (var request in pending) request.Free();
            pending.Clear();
            self.Free();
        }

        public void Tick() { Native.Tick(handle); }
        public void DidFinishLaunching() { Native.DidFinishLaunching(handle); }
        public void OpenLogin() { Native.OpenLogin(handle, loginSuccessFn, loginFailureFn, GCHandle.ToIntPtr(self)); }
        public void Logout() { Native.Logout(handle); }

        // A request's completion finds its handler through user_data: a handle to it, freed when
        // it has run (or when the SDK goes with the request in flight).
        sealed class Pending
        {
            public Sdk Owner;
            public Delegate Done;
        }

        IntPtr Request(Delegate done)
        {
            var request = GCHandle.Alloc(new Pending { Owner = this, Done = done });
            pending.Add(request);
            return GCHandle.ToIntPtr(request);
        }

        static T Completed<T>(IntPtr userData) where T : class
        {
            var request = GCHandle.FromIntPtr(userData);
            var p = (Pending)request.Target;
            p.Owner.pending.Remove(request);
            request.Free();
            return p.Done as T;
        }

        public void ReportRole(string roleId, string roleName, string roleLevel, string zoneId, string zoneName,
                               string attach, Action<long> done)
        {
            var strings = new[] { roleId, roleName, roleLevel, zoneId, zoneName, attach };
            var p = Array.ConvertAll(strings, Utf8.Alloc);
            var role = new Role { StructSize = (uint)Marshal.SizeOf(typeof(Role)), RoleId = p[0], RoleName = p[1],
                                  RoleLevel = p[2], ZoneId = p[3], ZoneName = p[4], Attach = p[5] };
            Native.ReportRole(handle, ref role, roleDoneFn, Request(done));
            foreach (var x in p) Marshal.FreeHGlobal(x);
        }

        public void Buy(string roleId, string money, string productId, string serverId, string productName,
                        string productDesc, string attach, Action<int, string> done)
        {
            var strings = new[] { roleId, money, productId, serverId, productName, productDesc, attach };
            var p = Array.ConvertAll(strings, Utf8.Alloc);
            var purchase = new Purchase { StructSize = (uint)Marshal.SizeOf(typeof(Purchase)), RoleId = p[0], Money = p[1],
                                          ProductId = p[2], ServerId = p[3], ProductName = p[4], ProductDesc = p[5],
                                          Attach = p[6] };
            Native.Buy(handle, ref purchase, payDoneFn, Request(done));
            foreach (var x in p) Marshal.FreeHGlobal(x);
        }

        // True with the damaged rectangle when the overlay changed since the last frame.
        public bool Render(FrameBuffer buffer, out Rect damage)
        {
            return Native.Render(handle, buffer.Address, buffer.Width, buffer.Height, buffer.Stride, out damage) != 0;
        }

        public bool IsShowing { get { return Native.IsShowing(handle) != 0; } }
        public bool HitTest(float x, float y) { return Native.HitTest(handle, x, y) != 0; }
        public bool Pointer(int phase, float x, float y) { return Native.Pointer(handle, phase, x, y) != 0; }
        public bool Text(string text) { return Native.Text(handle, Utf8.Bytes(text)) != 0; }
        public bool Key(int key) { return Native.Key(handle, key) != 0; }
        public bool TextInputRect(out Rect rect) { return Native.TextInputRect(handle, out rect) != 0; }
        public bool FindView(string identifier, out Rect frame) { return Native.FindView(handle, Utf8.Bytes(identifier), out frame) != 0; }
        public void SetSurface(int width, int height, float scale) { Native.SetSurface(handle, width, height, scale, IntPtr.Zero); }
        public void SetSurface(int width, int height, float scale, Rect safeArea) { Native.SetSurface(handle, width, height, scale, ref safeArea); }
        public bool WebNavigation(string url) { return Native.WebNavigation(handle, Utf8.Bytes(url)) != 0; }

        // Turns the SDK's loop until `done` holds or the seconds pass on its clock.
        public bool RunUntil(Func<bool> done, double seconds)
        {
            condition = done;
            try { return Native.RunUntil(handle, done == null ? null : conditionFn, GCHandle.ToIntPtr(self), seconds) != 0; }
            finally { condition = null; }
        }

        // --- Callbacks from native code: static, finding the object through user_data; an
        // exception never goes back into native code.

        static Sdk From(IntPtr userData) { return (Sdk)GCHandle.FromIntPtr(userData).Target; }

        static void Guard(Action action)
        {
            try { action(); }
            catch (Exception e) { Console.Error.WriteLine("keltar: a callback failed: " + e); }
        }

        [MonoPInvokeCallback(typeof(LogFn))]
        static void OnLog(IntPtr userData, int level, IntPtr line)
        {
            Guard(() => { var sdk = From(userData); if (sdk.Log != null) sdk.Log(level, Utf8.Read(line)); });
        }

        [MonoPInvokeCallback(typeof(OpenWebPageFn))]
        static void OnOpenWebPage(IntPtr userData, IntPtr url, IntPtr title)
        {
            Guard(() => { var sdk = From(userData); if (sdk.OpenWebPage != null) sdk.OpenWebPage(Utf8.Read(url), Utf8.Read(title)); });
        }

        [MonoPInvokeCallback(typeof(OpenUrlFn))]
        static void OnOpenUrl(IntPtr userData, IntPtr url)
        {
            Guard(() => { var sdk = From(userData); if (sdk.OpenUrl != null) sdk.OpenUrl(Utf8.Read(url)); });
        }

        [MonoPInvokeCallback(typeof(LoginSuccessFn))]
        static void OnLoginSuccess(IntPtr userData, IntPtr loginTime, IntPtr userName, IntPtr sign, IntPtr rzStatus)
        {
            Guard(() =>
            {
                var sdk = From(userData);
                if (sdk.LoginSucceeded != null)
                    sdk.LoginSucceeded(Utf8.Read(loginTime), Utf8.Read(userName), Utf8.Read(sign), Utf8.Read(rzStatus));
            });
        }

        [MonoPInvokeCallback(typeof(LoginFailureFn))]
        static void OnLoginFailure(IntPtr userData, long code, IntPtr message)
        {
            Guard(() => { var sdk = From(userData); if (sdk.LoginFailed != null) sdk.LoginFailed(code, Utf8.Read(message)); });
        }

        [MonoPInvokeCallback(typeof(RoleDoneFn))]
        static void OnRoleDone(IntPtr userData, long result)
        {
            Guard(() => { var done = Completed<Action<long>>(userData); if (done != null) done(result); });
        }

        [MonoPInvokeCallback(typeof(PayDoneFn))]
        static void OnPayDone(IntPtr userData, int code, IntPtr message)
        {
            Guard(() => { var done = Completed<Action<int, string>>(userData); if (done != null) done(code, Utf8.Read(message)); });
        }

        [MonoPInvokeCallback(typeof(ConditionFn))]
        static int OnCondition(IntPtr userData)
        {
            var sdk = From(userData);
            try { return sdk.condition != null && sdk.condition() ? 1 : 0; }
            catch (Exception e) { Console.Error.WriteLine("keltar: a wait's condition failed: " + e); return 1; }
        }
    }
}
