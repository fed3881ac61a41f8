// The user defaults store of the app: a JSON file under the user's configuration folder.
//
// The file holds one JSON object whose members are the stored texts under their keys. Every
// operation reads the file anew, so two stores over one file see each other's changes; a file
// that does not exist holds nothing. A change writes the whole object to a new file beside the
// old one and renames it over the old, after flushing it to disk: a reader, or a crash at any
// moment, finds either the old file or the new one, never a part. The folder is made when it is
// missing; the file is readable by its owner only. The changes of one store are made one at a
// time; changes made at the same moment through two stores over one file (or by two processes)
// are not ordered, and the later rename wins whole, so the app keeps one store for its file.
//
// Failures are thrown, never hidden: a file that cannot be read fails every operation with a
// `std::system_error`, and one that is not a JSON object of texts with a `DecodeError`; nothing
// is written over such a file, so no text in it is lost. A file that cannot be written fails
// `set` and `remove` with a `std::system_error`, leaving the old file as it was.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/account/defaults_store.h"

namespace kova {

class FileDefaultsStore final : public DefaultsStore {
 public:
  explicit FileDefaultsStore(std::filesystem::path file);

  // The app's file: "defaults.json" in a folder named by the app's bundle identifier, inside the
  // user's configuration folder ($XDG_CONFIG_HOME when it names an absolute folder, else
  // ".config" in the home folder: $HOME, or the user's entry in the password database). Fails
  // with a `std::runtime_error` when no home folder can be found.
  static std::filesystem::path appFile();

  const std::filesystem::path& file() const noexcept { return file_; }

  std::optional<std::string> read(std::string_view key) const override;
  void set(std::string_view key, std::string text) override;
  void remove(std::string_view key) override;

 private:
  std::filesystem::path file_;
  // Holds a change's read and write together against the other operations of this store.
  mutable std::mutex mutex_;
};

}  // namespace kova
