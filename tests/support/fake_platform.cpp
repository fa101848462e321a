#include "support/fake_platform.h"

#include <cerrno>

namespace vq::testing {

namespace {

class StringSink : public LineSink {
 public:
  StringSink(std::string& target, long fail_after) : target_(target), left_(fail_after) {}
  bool write(std::string_view line) override {
    if (left_ == 0) return false;
    if (left_ > 0) --left_;
    target_.append(line);
    target_.push_back('\n');
    return true;
  }
  bool close() override { return true; }

 private:
  std::string& target_;
  long left_;
};

}  // namespace

std::unique_ptr<LineSink> FakePlatform::create_file(const std::string& name) {
  if (fail_listing) {
    errno = EACCES;
    return nullptr;
  }
  std::string& target = written[name];
  target.clear();
  return std::make_unique<StringSink>(target, fail_after_lines);
}

}  // namespace vq::testing
