#pragma once
// Binding the vendors' libraries by name at run time. A library is looked for
// in the program's own folder, then in the program's private library folder
// of the install layout (`<libdir>/quorvel`), by its absolute path, never on
// the system's search path; once loaded it stays loaded for the run, so the
// device state the library keeps lives from one call to the next.
//
// The vendors ship Windows libraries; a Linux build looks for the file a
// Linux build of the same library would have:
//   "i1Pro64.dll"  -> libi1Pro64.so
//   "eXact.dll"    -> libeXact.so
//   "libfxAPI.dll" -> libfxAPI.so
#include <string>
#include <vector>

namespace VendorLibrary {

// The file name looked for beside the program for a vendor's library name.
std::string LocalFileName(const std::string& vendorFile);

// The folders the libraries are looked for in, in order: the program's folder
// and its private library folder, unless replaced by one folder (tests).
std::vector<std::string> Folders();
void SetFolder(const std::string& folder);  // empty restores the program's folders

// The address of `function` in the library; throws FunctionNotFoundException
// naming both when the library cannot be loaded or lacks the function.
void* Bind(const std::string& vendorFile, const char* function);

// Whether the library can be loaded at all.
bool Available(const std::string& vendorFile);

template <typename F>
F BindAs(const std::string& vendorFile, const char* function) {
  return reinterpret_cast<F>(Bind(vendorFile, function));
}

}  // namespace VendorLibrary
