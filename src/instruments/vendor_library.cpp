#include "instruments/vendor_library.h"

#include <cctype>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <map>
#include <memory>
#include <vector>

#include "instruments/instrument_errors.h"
#include "platform/install_paths.h"

namespace {

std::string& FolderOverride() {
  static std::string f;
  return f;
}

// Loaded libraries by absolute path. Never unloaded: the library holds the
// device state between calls.
std::map<std::string, std::unique_ptr<QLibrary>>& Loaded() {
  static std::map<std::string, std::unique_ptr<QLibrary>> m;
  return m;
}

QLibrary* LoadFrom(const QString& folder, const std::string& vendorFile) {
  const QString path = QDir(folder).absoluteFilePath(QString::fromStdString(VendorLibrary::LocalFileName(vendorFile)));
  const std::string key = path.toStdString();
  auto it = Loaded().find(key);
  if (it != Loaded().end()) return it->second.get();
  if (!QFileInfo(path).isAbsolute() || !QFileInfo::exists(path)) return nullptr;
  auto lib = std::make_unique<QLibrary>(path);
  if (!lib->load()) return nullptr;
  QLibrary* raw = lib.get();
  Loaded().emplace(key, std::move(lib));
  return raw;
}

QLibrary* Load(const std::string& vendorFile) {
  for (const std::string& folder : VendorLibrary::Folders())
    if (QLibrary* lib = LoadFrom(QString::fromStdString(folder), vendorFile)) return lib;
  return nullptr;
}

}  // namespace

namespace VendorLibrary {

std::string LocalFileName(const std::string& vendorFile) {
  std::string base = vendorFile;
  const std::string dll = ".dll";
  if (base.size() > dll.size()) {
    std::string tail = base.substr(base.size() - dll.size());
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == dll) base.resize(base.size() - dll.size());
  }
  if (base.rfind("lib", 0) != 0) base = "lib" + base;
  return base + ".so";
}

std::vector<std::string> Folders() {
  if (!FolderOverride().empty()) return {FolderOverride()};
  std::vector<std::string> folders;
  for (const QString& f : InstallPaths::SearchFolders(InstallPaths::PrivateLibraryFolder()))
    folders.push_back(f.toStdString());
  return folders;
}

void SetFolder(const std::string& folder) { FolderOverride() = folder; }

void* Bind(const std::string& vendorFile, const char* function) {
  QLibrary* lib = Load(vendorFile);
  if (lib == nullptr) throw FunctionNotFoundException(function, vendorFile);
  QFunctionPointer f = lib->resolve(function);
  if (f == nullptr) throw FunctionNotFoundException(function, vendorFile);
  return reinterpret_cast<void*>(f);
}

bool Available(const std::string& vendorFile) { return Load(vendorFile) != nullptr; }

}  // namespace VendorLibrary
