#pragma once
// Keeps a few files of the in-memory file system that the engine writes (the prefs store and
// the copy it sets aside when damaged) in browser storage between visits: restored before the
// engine reads them, copied back after each frame that changed them.
#include <string>
#include <vector>

#include "platform/web/browser_storage.h"

namespace platform {

class FileMirror {
 public:
  // Files of `dir`, each stored under its file name.
  FileMirror(BrowserStorage& storage, std::string dir, std::vector<std::string> names);

  // Writes each stored file into `dir` (creating it); files without a stored text are left alone.
  void Restore();
  // Stores each file whose text changed since the last Restore or Sync; removes the stored copy
  // of a file that is gone.
  void Sync();

 private:
  struct Entry {
    std::string name;
    std::string text;   // as last stored
    bool stored = false;
  };
  BrowserStorage& storage_;
  std::string dir_;
  std::vector<Entry> entries_;
};

}  // namespace platform
