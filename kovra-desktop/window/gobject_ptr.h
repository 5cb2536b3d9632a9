// Owners for GLib objects: a reference that is released when the owner goes.
#pragma once

#include <glib-object.h>

#include <memory>

namespace kovra {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

// Owns one reference of a GObject of type T.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};

// Owns a string or block allocated by GLib.
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

}  // namespace kovra
