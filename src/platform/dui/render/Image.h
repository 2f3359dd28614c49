#pragma once
// Decoded pictures and the cache that keeps them by name. Pictures are
// decoded by content (PNG, JPEG, BMP), whatever their extension says, into
// premultiplied ARGB32 cairo surfaces. Icon and cursor files (.ico, .cur)
// give their largest picture.
#include <cairo.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/base/UIString.h"
#include "platform/dui/render/RenderTypes.h"

struct TImageInfo {
  TImageInfo() = default;
  ~TImageInfo();
  TImageInfo(const TImageInfo&) = delete;
  TImageInfo& operator=(const TImageInfo&) = delete;

  cairo_surface_t* surface = nullptr;  // owned
  LONG nX = 0;                         // width
  LONG nY = 0;                         // height
  bool bAlpha = false;                 // has pixels that are not opaque
  DWORD dwMask = 0;                    // colour key applied at load (0: none)
  int hotX = 0, hotY = 0;              // a cursor file's hot spot
  CDuiString sResType;
  std::string path;                    // where it came from (diagnostics)
};

namespace qova::dui {

// Decoders (PNG, JPEG, BMP, ICO, CUR). `mask` (0xAARRGGBB, 0 for none) turns pixels of that RGB
// transparent. On failure: null and a short reason in *error.
std::unique_ptr<TImageInfo> DecodeImage(const unsigned char* data, std::size_t size, DWORD mask, std::string* error);
std::unique_ptr<TImageInfo> LoadImageFile(const std::string& path, DWORD mask, std::string* error);

// Images by name: a name is looked up below the resource folder unless it is
// an absolute path. Entries stay until Clear (controls hold raw pointers).
class ImageCache {
 public:
  void SetResourcePath(const std::string& folder);
  const std::string& ResourcePath() const { return folder_; }
  // The picture for `name` with colour key `mask`; null when it cannot be
  // found or decoded (logged once per name).
  const TImageInfo* Get(const CDuiString& name, DWORD mask = 0);
  // Puts a picture made in code under a name (a tray icon, a test pattern).
  const TImageInfo* Put(const CDuiString& name, std::unique_ptr<TImageInfo> image);
  void Remove(const CDuiString& name);
  void Clear();
  std::size_t Size() const;
  // Full path a name resolves to ("" when it names nothing that exists).
  std::string Resolve(const CDuiString& name) const;

 private:
  mutable std::mutex mutex_;
  std::string folder_;
  std::unordered_map<std::wstring, std::unique_ptr<TImageInfo>> images_;
  std::unordered_map<std::wstring, bool> failed_;
};

}  // namespace qova::dui
