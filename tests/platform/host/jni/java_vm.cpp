/*
 * Starts a Java VM inside the test process and keeps a copy of the text it prints. The first call
 * of instance() builds the VM on the calling thread, and env() then looks up the JNIEnv of
 * whichever thread asks. The print hook can run on the VM's own threads, so it shares the kept
 * string with output() under one mutex.
 */
#include "java_vm.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace kd::test {

namespace {

std::mutex& outputMutex() {
  static std::mutex m;
  return m;
}
std::string& printed() {
  static std::string text;
  return text;
}

jint JNICALL capture(FILE* stream, const char* format, va_list args) {
  va_list copy;
  // The arguments are read twice, here and by vfprintf below, and a va_list is used up by one
  // reading.
  va_copy(copy, args);
  char buffer[1024];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (n > 0) {
    std::lock_guard lock(outputMutex());
    // vsnprintf returns the uncut length: for a 3000-byte text n is 3000, but only 1023 bytes are
    // in the buffer.
    printed().append(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
  }
  return std::vfprintf(stream, format, args);
}

}  // namespace

JavaVm& JavaVm::instance() {
  static JavaVm vm;
  return vm;
}

JavaVm::JavaVm() {
  // The first option points into this string, so it must live until the VM is created.
  std::string classPath = std::string("-Djava.class.path=") + KIDDOC_TEST_CLASSES_DIR;
  std::vector<JavaVMOption> options = {
      {const_cast<char*>(classPath.c_str()), nullptr},
      // Warns of JNI misuse: a call over a pending exception, an unchecked one, local references
      // piling up past a frame's capacity.
      {const_cast<char*>("-Xcheck:jni"), nullptr},
      // The VM leaves the process's termination signals to the test runner.
      {const_cast<char*>("-Xrs"), nullptr},
      {const_cast<char*>("-Xmx64m"), nullptr},
      {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&capture)},
  };
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env), &args) != JNI_OK)
    throw std::runtime_error("cannot create the Java VM");
}

JNIEnv& JavaVm::env() const {
  JNIEnv* env = nullptr;
  if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK || !env)
    throw std::runtime_error("this thread has no JNIEnv");
  return *env;
}

std::string JavaVm::output() const {
  std::lock_guard lock(outputMutex());
  return printed();
}

}  // namespace kd::test
