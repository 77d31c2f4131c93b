// The Keltar SDK's C interface (keltar/keltar.h) bound for C# the way an engine's native plugin
// binds it: P/Invoke into libkeltar.so, structs laid out as in C and carrying their struct_size,
// strings passed as NUL-terminated UTF-8, and callbacks as static methods that find their object
// through user_data (a GCHandle), so they also work under ahead-of-time compilation.
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace Keltar
{
    // Marks a static method that native code calls back. Ahead-of-time runtimes of engines look
    // for an attribute of this name to emit the method's native entry; desktop mono has none, so
    // the binding declares its own.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class MonoPInvokeCallbackAttribute : Attribute
    {
        public MonoPInvokeCallbackAttribute(Type delegateType) { DelegateType = delegateType; }
        public Type DelegateType { get; private set; }
    }

    public static class Api
    {
        public const uint Version = 1;

        public const int StoreAsk = 0, StoreApprove = 1, StoreCancel = 2, StoreFail = 3, StoreDefer = 4;
        public const int LogDebug = 0, LogInfo = 1, LogWarning = 2, LogError = 3;
        public const int PaySuccess = 1, PayFailed = -1, PayCancelled = -2, PayNotVerified = -3,
                         PayNotAllowed = -4, PayUnknownProduct = -5;
        public const long LoginLoggedOut = -9, LoginRegisterFailed = -8, LoginUnreachable = 501;
        public const int PointerDown = 0, PointerMove = 1, PointerUp = 2, PointerCancel = 3;
        public const int KeyReturn = 0, KeyBackspace = 1, KeyEscape = 2, KeyTab = 3;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Rect
    {
        public int X, Y, Width, Height;
        public float CentreX { get { return X + Width / 2f; } }
        public float CentreY { get { return Y + Height / 2f; } }
        public override string ToString() { return string.Format("{0},{1} {2}x{3}", X, Y, Width, Height); }
    }

    // keltar_options, field for field. Strings and hooks are native pointers: the owner keeps
    // what they point at alive while the SDK is created.
    [StructLayout(LayoutKind.Sequential)]
    public struct Options
    {
        public uint StructSize;
        public uint ApiVersion;
        public IntPtr AppKey, GameId, AppId, Agent, AppVersion, BundleId;
        public IntPtr ServerUrl, ApiBaseUrl, UserPageUrl, ForgotPageUrl;
        public IntPtr DataDir, ResourcesDir;
        public int SurfaceWidth, SurfaceHeight;
        public float Scale;
        public int StoreAnswer;
        public IntPtr Log, OpenWebPage, OpenUrl, ClipboardSet, ClipboardGet;
        public IntPtr UserData;
        public IntPtr AppBundleDir;
        public int VirtualClock;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Role
    {
        public uint StructSize;
        public IntPtr RoleId, RoleName, RoleLevel, ZoneId, ZoneName, Attach;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Purchase
    {
        public uint StructSize;
        public IntPtr RoleId, Money, ProductId, ServerId, ProductName, ProductDesc, Attach;
    }

    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate void LogFn(IntPtr userData, int level, IntPtr line);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate void OpenWebPageFn(IntPtr userData, IntPtr url, IntPtr title);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate void OpenUrlFn(IntPtr userData, IntPtr url);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate void ClipboardSetFn(IntPtr userData, IntPtr text);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate IntPtr ClipboardGetFn(IntPtr userData);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate void LoginSuccessFn(IntPtr userData, IntPtr loginTime, IntPtr userName, IntPtr sign, IntPtr rzStatus);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate void LoginFailureFn(IntPtr userData, long code, IntPtr message);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate void RoleDoneFn(IntPtr userData, long result);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate void PayDoneFn(IntPtr userData, int code, IntPtr message);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate int ConditionFn(IntPtr userData);

    // The functions of libkeltar.so. Strings go in as NUL-terminated UTF-8 (Utf8.Bytes).
    public static class Native
    {
        const string Lib = "keltar";

        [DllImport(Lib, EntryPoint = "keltar_version")]
        public static extern IntPtr Version();
        [DllImport(Lib, EntryPoint = "keltar_options_init")]
        public static extern void OptionsInit(ref Options options);
        [DllImport(Lib, EntryPoint = "keltar_create")]
        public static extern IntPtr Create(ref Options options, byte[] error, UIntPtr errorSize);
        [DllImport(Lib, EntryPoint = "keltar_destroy")]
        public static extern void Destroy(IntPtr sdk);
        [DllImport(Lib, EntryPoint = "keltar_tick")]
        public static extern void Tick(IntPtr sdk);
        [DllImport(Lib, EntryPoint = "keltar_did_finish_launching")]
        public static extern void DidFinishLaunching(IntPtr sdk);
        [DllImport(Lib, EntryPoint = "keltar_open_login")]
        public static extern void OpenLogin(IntPtr sdk, LoginSuccessFn success, LoginFailureFn failure, IntPtr userData);
        [DllImport(Lib, EntryPoint = "keltar_report_role")]
        public static extern void ReportRole(IntPtr sdk, ref Role role, RoleDoneFn done, IntPtr userData);
        [DllImport(Lib, EntryPoint = "keltar_buy")]
        public static extern void Buy(IntPtr sdk, ref Purchase purchase, PayDoneFn done, IntPtr userData);
        [DllImport(Lib, EntryPoint = "keltar_logout")]
        public static extern void Logout(IntPtr sdk);
        [DllImport(Lib, EntryPoint = "keltar_render")]
        public static extern int Render(IntPtr sdk, IntPtr pixels, int width, int height, int stride, out Rect damage);
        [DllImport(Lib, EntryPoint = "keltar_is_showing")]
        public static extern int IsShowing(IntPtr sdk);
        [DllImport(Lib, EntryPoint = "keltar_hit_test")]
        public static extern int HitTest(IntPtr sdk, float x, float y);
        [DllImport(Lib, EntryPoint = "keltar_pointer")]
        public static extern int Pointer(IntPtr sdk, int phase, float x, float y);
        [DllImport(Lib, EntryPoint = "keltar_text")]
        public static extern int Text(IntPtr sdk, byte[] utf8);
        [DllImport(Lib, EntryPoint = "keltar_key")]
        public static extern int Key(IntPtr sdk, int key);
        [DllImport(Lib, EntryPoint = "keltar_text_input_rect")]
        public static extern int TextInputRect(IntPtr sdk, out Rect rect);
        [DllImport(Lib, EntryPoint = "keltar_find_view")]
        public static extern int FindView(IntPtr sdk, byte[] identifier, out Rect frame);
        [DllImport(Lib, EntryPoint = "keltar_set_surface")]
        public static extern void SetSurface(IntPtr sdk, int width, int height, float scale, ref Rect safeArea);
        [DllImport(Lib, EntryPoint = "keltar_set_surface")]
        public static extern void SetSurface(IntPtr sdk, int width, int height, float scale, IntPtr noSafeArea);
        [DllImport(Lib, EntryPoint = "keltar_web_navigation")]
        public static extern int WebNavigation(IntPtr sdk, byte[] url);
        [DllImport(Lib, EntryPoint = "keltar_run_until")]
        public static extern int RunUntil(IntPtr sdk, ConditionFn condition, IntPtr userData, double seconds);
    }

    public static class Utf8
    {
        public static byte[] Bytes(string text)
        {
            if (text == null) return null;
            var bytes = new byte[Encoding.UTF8.GetByteCount(text) + 1];
            Encoding.UTF8.GetBytes(text, 0, text.Length, bytes, 0);
            return bytes;
        }

        // A native copy that the caller frees with Marshal.FreeHGlobal; IntPtr.Zero for null.
        public static IntPtr Alloc(string text)
        {
            if (text == null) return IntPtr.Zero;
            var bytes = Bytes(text);
            var native = Marshal.AllocHGlobal(bytes.Length);
            Marshal.Copy(bytes, 0, native, bytes.Length);
            return native;
        }

        public static string Read(IntPtr native)
        {
            if (native == IntPtr.Zero) return null;
            int length = 0;
            while (Marshal.ReadByte(native, length) != 0) ++length;
            var bytes = new byte[length];
            Marshal.Copy(native, bytes, 0, length);
            return Encoding.UTF8.GetString(bytes);
        }
    }
}
