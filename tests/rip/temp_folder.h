/*
 * Gives a test its own directory for as long as one object lives: the constructor creates it under
 * gtest's temporary directory, the accessors build on the stored name, and the destructor deletes
 * the tree.
 */
#pragma once
// A fresh folder per test, removed with everything in it afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/files.h"

namespace mosslet::rip::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = std::string(::testing::TempDir()) + "/rip-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real name only after
    // success. On failure path_ stays empty.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // Restores the owner's rights first, because a folder left without write permission could not
    // be emptied. The error_code overloads report failures without throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] std::string File(const std::string& name) const { return path_ + "/" + name; }

  /// Names of everything in the folder, hidden files included.
  [[nodiscard]] std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
};

using mosslet::testing::ReadAll;
using mosslet::testing::WriteAll;

}  // namespace mosslet::rip::testing
