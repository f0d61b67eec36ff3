import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;

// The host activity as the JNI bridge test plays it: the methods and fields the game reaches,
// each call recorded as "method(argument)", and answers sent back through the game's native
// message method from threads of its own, as a real activity answers from its UI thread.
public class TestActivity {
  // An object handed to the game in place of an activity: it has none of the activity's members.
  public static final class NotAnActivity {}

  public static String platformName = "MI";
  public boolean EnableAD = true;

  // The game registers this on the activity's class when its bridge is made.
  public static native void sendGameMessage(String objectName, String method, String text);

  private static final List<String> calls = new ArrayList<>();
  private static final List<Thread> answers = new ArrayList<>();
  private static String throwFrom = "";
  private static String rewardAnswer = "Reward";
  private static String replyTarget = "AdEmpty";

  public static void setPlatformName(String name) { platformName = name; }
  public static void throwFrom(String method) { throwFrom = method; }
  public static void answerRewardsWith(String text) { rewardAnswer = text; }

  // The calls so far, one a line, forgotten once taken.
  public static synchronized String takeCalls() {
    String text = String.join("\n", calls);
    calls.clear();
    return text;
  }

  // Waits until every answer sent so far has been handed to the game.
  public static void awaitAnswers() throws InterruptedException {
    List<Thread> started;
    synchronized (TestActivity.class) {
      started = new ArrayList<>(answers);
      answers.clear();
    }
    for (Thread t : started) t.join();
  }

  // `threads` threads released at once, each sending `each` messages "thread:index" in order.
  public static void flood(String objectName, String method, int threads, int each) throws InterruptedException {
    CountDownLatch go = new CountDownLatch(1);
    List<Thread> senders = new ArrayList<>();
    for (int t = 0; t < threads; ++t) {
      final int thread = t;
      Thread sender = new Thread(() -> {
        try {
          go.await();
        } catch (InterruptedException e) {
          return;
        }
        for (int i = 0; i < each; ++i) sendGameMessage(objectName, method, thread + ":" + i);
      });
      sender.start();
      senders.add(sender);
    }
    go.countDown();
    for (Thread sender : senders) sender.join();
  }

  private void record(String method, String argument) {
    synchronized (TestActivity.class) {
      calls.add(method + "(" + (argument == null ? "" : argument) + ")");
    }
    if (method.equals(throwFrom)) throw new IllegalStateException(method + " failed in the activity");
  }

  public void ADShowReward(String label) {
    record("ADShowReward", label);
    final String answer = rewardAnswer;
    Thread ui = new Thread(() -> sendGameMessage(replyTarget, "ReceiveRewardFromAndroid", answer), "ui");
    synchronized (TestActivity.class) {
      answers.add(ui);
    }
    ui.start();
  }

  public void ADShowKaiPing() { record("ADShowKaiPing", null); }
  public void ADShowBanner() { record("ADShowBanner", null); }
  public void ADShowNative() { record("ADShowNative", null); }
  public void ADShowNative_IntervalTime() { record("ADShowNative_IntervalTime", null); }
  public void ADShowNative_IntervalNumber() { record("ADShowNative_IntervalNumber", null); }
  public void ADShowChaPing() { record("ADShowChaPing", null); }
  public void ADShowQuit() { record("ADShowQuit", null); }
  public void MoreExciting() { record("MoreExciting", null); }
  public void ADShowMobileType() { record("ADShowMobileType", null); }
  public void YinSiZhengCe() { record("YinSiZhengCe", null); }
  public void CloseAD() { record("CloseAD", null); }
  public void OpenAD() { record("OpenAD", null); }
  public void SignOutOnlyAccount() { record("SignOutOnlyAccount", null); }
  public void DisableShowBanner() { record("DisableShowBanner", null); }
  public void EnableShowBanner() { record("EnableShowBanner", null); }
  public void DestroyNativeAd() { record("DestroyNativeAd", null); }
}
