/*
 * Keeps a run's output files as strings in memory, so tests can read them back and make chosen
 * writes fail. Creating a file empties its entry in written and hands out a sink that appends to
 * that same string. Directory listings are worked out from the names in files and written.
 */
#include "support/fake_platform.h"

#include <cerrno>

namespace vq::testing {

namespace {

class StringSink : public LineSink {
 public:
  StringSink(std::string& target, long fail_after) : target_(target), left_(fail_after) {}
  bool write(std::string_view line) override {
    // A negative count never reaches 0 and so sets no limit; with 2, two lines are stored and the
    // third fails.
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
  if (fail_listing || unwritable.count(name) > 0) {
    errno = fail_listing ? EACCES : unwritable[name];
    return nullptr;
  }
  std::string& target = written[name];
  target.clear();
  return std::make_unique<StringSink>(target, fail_after_lines);
}

std::optional<std::vector<std::string>> FakePlatform::list_directory(const std::string& dir) {
  const std::string d = dir == "." ? "" : dir;
  const std::string prefix = d.empty() ? "" : d + "/";
  std::set<std::string> names;
  bool found = dirs.count(dir) > 0 || d.empty();
  for (const auto* m : {&files, &written})
    for (const auto& [name, text] : *m) {
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string rest = name.substr(prefix.size());
      found = true;
      // Only the first part below dir is kept, once: for "runs", "runs/a/b.txt" gives "a".
      names.insert(rest.substr(0, rest.find('/')));
    }
  if (!found) return std::nullopt;
  return std::vector<std::string>(names.begin(), names.end());
}

}  // namespace vq::testing
