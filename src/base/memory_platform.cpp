/*
 * Serves the platform calls from maps, strings and counters held in the object, so a test sets up
 * each outcome in the public fields beforehand. A created file is a sink that appends to its entry
 * in `written` through a reference, so the platform must outlive its sinks. Scripted failures set
 * errno before they return, because callers take the reason from there. Written files do not
 * become readable: read_file looks in `files` alone, while list_directory sees both maps.
 */
#include "base/memory_platform.h"

#include <cerrno>
#include <chrono>

namespace vq {

namespace {

class StringSink : public LineSink {
 public:
  StringSink(std::string& target, long fail_after, bool fail_flush,
             std::function<void(const std::string&, std::string_view)> hook, std::string name)
      : target_(target), left_(fail_after), fail_flush_(fail_flush), hook_(std::move(hook)), name_(std::move(name)) {}
  bool write(std::string_view line) override {
    // A negative count means no limit and is never decremented. With 2, two lines succeed and the
    // third fails before the hook sees it.
    if (left_ == 0) {
      errno = ENOSPC;
      return false;
    }
    if (left_ > 0) --left_;
    if (hook_) {
      hook_(name_, line);
      return true;
    }
    target_.append(line);
    target_.push_back('\n');
    return true;
  }
  bool flush() override {
    if (!fail_flush_) return true;
    errno = ENOSPC;
    return false;
  }
  bool close() override { return true; }

 private:
  std::string& target_;
  long left_;
  bool fail_flush_;
  std::function<void(const std::string&, std::string_view)> hook_;
  std::string name_;
};

}  // namespace

double MemoryPlatform::wall_seconds() {
  if (steady_wall)
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  double v = wall;
  wall += wall_step;
  return v;
}

void MemoryPlatform::console_write(std::string_view line) {
  if (on_console) return on_console(line);
  console.append(line);
  console.push_back('\n');
}

void MemoryPlatform::error_write(std::string_view line) {
  if (on_error) return on_error(line);
  errors.append(line);
  errors.push_back('\n');
}

std::optional<std::string> MemoryPlatform::read_file(const std::string& name) {
  // Looked up first, so a name listed here fails even when `files` holds contents for it.
  if (auto bad = unreadable.find(name); bad != unreadable.end()) {
    errno = bad->second;
    return std::nullopt;
  }
  auto it = files.find(name);
  if (it == files.end()) {
    errno = ENOENT;
    return std::nullopt;
  }
  return it->second;
}

std::unique_ptr<LineSink> MemoryPlatform::create_file(const std::string& name) {
  if (fail_listing || unwritable.count(name) > 0) {
    errno = fail_listing ? EACCES : unwritable[name];
    return nullptr;
  }
  // Reached only after the failure checks, so a refused create keeps the earlier contents. Map
  // entries stay in place when others are added, which keeps the sink's reference valid.
  std::string& target = written[name];
  target.clear();
  auto own = fail_after_lines_of.find(name);
  return std::make_unique<StringSink>(target, own != fail_after_lines_of.end() ? own->second : fail_after_lines,
                                      fail_flush_of.count(name) > 0, on_file_line, name);
}

bool MemoryPlatform::replace_file(const std::string& name, std::string_view contents) {
  if (fail_listing || unwritable.count(name) > 0) {
    errno = fail_listing ? EACCES : unwritable[name];
    return false;
  }
  if (replacements_left == 0) {
    errno = ENOSPC;
    return false;
  }
  // Counted only for replacements that go through; a refusal above uses none up.
  if (replacements_left > 0) --replacements_left;
  written[name] = std::string(contents);
  ++replacements[name];
  return true;
}

std::optional<std::vector<std::string>> MemoryPlatform::list_directory(const std::string& dir) {
  const std::string d = dir == "." ? "" : dir;
  const std::string prefix = d.empty() ? "" : d + "/";
  std::set<std::string> names;
  bool found = dirs.count(dir) > 0 || d.empty();
  for (const auto* m : {&files, &written})
    for (const auto& [name, text] : *m) {
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string rest = name.substr(prefix.size());
      found = true;
      // For directory "a", the name "a/b/c" leaves "b/c" and yields the entry "b"; the set merges
      // repeats from both maps.
      names.insert(rest.substr(0, rest.find('/')));
    }
  if (!found) return std::nullopt;
  return std::vector<std::string>(names.begin(), names.end());
}

}  // namespace vq
