// keltar-csharp: a console program on the Keltar SDK's C interface from C#. It creates the SDK,
// renders the overlay's frames into a managed buffer as an engine's frame loop would, and logs in
// through the real login window, finding its views with keltar_find_view and pressing them with
// keltar_pointer; then it reports a role, buys 6元宝 and logs out. The SDK's clock is virtual:
// each frame moves it by a sixtieth of a second.
//
//   mcs -out:keltar-csharp.exe Keltar.cs Sdk.cs Program.cs
//   LD_LIBRARY_PATH=PREFIX/lib mono keltar-csharp.exe --server URL [--data DIR] [--app DIR]
using System;
using System.IO;
using Keltar;

static class Program
{
    const double FrameSeconds = 1.0 / 60;
    const int StepFrames = 3600;

    static Sdk sdk;
    static FrameBuffer frame;
    static int frames, drawn, idle;
    static string user;
    static long roleResult = long.MinValue;
    static int payCode;
    static string payMessage;

    static void Say(string line) { Console.WriteLine("csharp: " + line); }

    // One frame: the SDK's loop turns for a frame's time and the overlay is drawn into the buffer.
    static void Frame()
    {
        sdk.RunUntil(null, FrameSeconds);
        Rect damage;
        if (sdk.Render(frame, out damage)) ++drawn; else ++idle;
        ++frames;
    }

    static bool FramesUntil(Func<bool> done)
    {
        for (int i = 0; i < StepFrames; ++i)
        {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // Shown, and a press at its middle would reach it.
    static bool Reachable(string id, out Rect r)
    {
        return sdk.FindView(id, out r) && sdk.HitTest(r.CentreX, r.CentreY);
    }

    static bool Tap(string id)
    {
        Rect r;
        if (!FramesUntil(() => Reachable(id, out r))) return false;
        Reachable(id, out r);
        return sdk.Pointer(Api.PointerDown, r.CentreX, r.CentreY) && sdk.Pointer(Api.PointerUp, r.CentreX, r.CentreY);
    }

    static bool Type(string id, string text)
    {
        Rect editing;
        return Tap(id) && FramesUntil(() => sdk.TextInputRect(out editing)) && sdk.Text(text);
    }

    static int Fail(string why)
    {
        Console.Error.WriteLine("keltar-csharp: " + why);
        if (sdk != null) sdk.Dispose();
        return 1;
    }

    static int Main(string[] args)
    {
        var settings = new Settings
        {
            AppKey = "q7Hc2LwX9mTa4RkB", // the emulator's demo game
            GameId = "1001", AppId = "1", Agent = "1", AppVersion = "1.0.0", BundleId = "com.keltar.csharp",
            ServerUrl = "http://127.0.0.1:8420/", DataDir = "keltar-csharp-data",
            AppBundleDir = Path.Combine(AppDomain.CurrentDomain.BaseDirectory, "CSharpGame.app"),
            StoreAnswer = Api.StoreApprove, VirtualClock = true,
        };
        for (int i = 0; i < args.Length; ++i)
        {
            bool hasValue = i + 1 < args.Length;
            if (args[i] == "--server" && hasValue) settings.ServerUrl = args[++i];
            else if (args[i] == "--data" && hasValue) settings.DataDir = args[++i];
            else if (args[i] == "--app" && hasValue) settings.AppBundleDir = args[++i];
            else return Fail("usage: keltar-csharp.exe [--server URL] [--data DIR] [--app DIR]");
        }

        try { sdk = new Sdk(settings); }
        catch (InvalidOperationException e) { return Fail("the SDK cannot be set up: " + e.Message); }
        sdk.Log += (level, line) => { if (level >= Api.LogWarning) Console.Error.WriteLine("sdk: " + line); };
        sdk.LoginSucceeded += (time, name, sign, rz) => { user = name; Say("login success: " + name + ", real-name status " + rz); };
        sdk.LoginFailed += (code, message) => Say("login failure: " + code + " " + message);
        Say("Keltar SDK " + Sdk.Version + ", server " + settings.ServerUrl);
        frame = new FrameBuffer(settings.SurfaceWidth, settings.SurfaceHeight);

        sdk.DidFinishLaunching();
        sdk.OpenLogin();
        if (!Type("pwdLoginName", "keltar_adult") || !Type("pwdLoginPassword", "adult2026") || !Tap("pwdLoginSubmit"))
            return Fail("the login window did not take the account");
        Rect notice;
        if (!FramesUntil(() => user != null || Reachable("noticeClose", out notice))) return Fail("the login got no answer");
        if (user == null && !Tap("noticeClose")) return Fail("the login's notice did not close");
        if (!FramesUntil(() => user != null)) return Fail("the login did not complete");
        Say("overlay: " + drawn + " frames drawn, " + idle + " idle of " + frames + "; showing " + sdk.IsShowing);

        sdk.ReportRole("r1", "剑客", "12", "1", "一区", null, result => { roleResult = result; Say("role report: " + result); });
        if (!FramesUntil(() => roleResult != long.MinValue)) return Fail("the role report got no answer");
        sdk.Buy("r1", "6", "com.qmrt.hvbnd.3", "1", "6元宝", "60 gems", "csharp-order", (code, message) =>
        {
            payCode = code;
            payMessage = message;
            Say("payment result: " + code + " " + message);
        });
        if (!FramesUntil(() => payMessage != null)) return Fail("the purchase got no answer");
        sdk.Logout();
        Say("logged out");

        // Once the last toast has gone, the game's own screen costs no drawing.
        if (!FramesUntil(() => !sdk.IsShowing)) return Fail("the SDK's windows did not go");
        int before = drawn;
        for (int i = 0; i < 30; ++i) Frame();
        Say("idle frames drawn: " + (drawn - before) + " of 30");
        Say("frames: " + frames + ", drawn " + drawn + ", idle " + idle);
        sdk.Dispose();
        frame.Dispose();
        return roleResult == 1 && payCode == Api.PaySuccess ? 0 : Fail("the role report or the purchase did not succeed");
    }
}
