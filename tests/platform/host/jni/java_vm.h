#pragma once
// The one Java VM of the JNI bridge test (a process can create only one): started on first use on
// the calling thread, with the test activity's classes on its class path and the VM's own JNI
// checks on. Everything the VM prints goes through a hook, so a test can see its warnings.
#include <jni.h>

#include <string>

namespace kd::test {

class JavaVm {
 public:
  static JavaVm& instance();
  JavaVM* vm() const { return vm_; }
  // The calling thread's JNIEnv (the thread that started the VM is attached).
  JNIEnv& env() const;
  // Everything the VM printed so far; a length taken before an operation marks where it began.
  std::string output() const;

 private:
  JavaVm();
  JavaVM* vm_ = nullptr;
};

}  // namespace kd::test
