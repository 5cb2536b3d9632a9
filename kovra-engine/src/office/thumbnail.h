// The package thumbnail: a small picture of the first page or slide that Office stores with a
// file (docProps/thumbnail.jpeg, .emf, .wmf, ...). It shows the original text, so a written copy
// carries a blank picture of the same format in its place.
//
// Stateless; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovra {

// The names of the thumbnail entries of a package: the targets of the package relationships of
// the thumbnail type in `package_rels` (the XML of `_rels/.rels`, empty when there is none) and
// every entry of `entry_names` whose name starts with "docProps/thumbnail.".
std::vector<std::string> thumbnail_entries(const std::vector<std::string>& entry_names,
                                           std::string_view package_rels);

// A blank (white, 1 by 1) picture of the format of `picture`: PNG, JPEG, GIF, BMP, EMF or WMF,
// told by its content, else by the extension of `name`. A format outside these gives no bytes at
// all, so that nothing of the original picture remains.
std::string blank_picture_like(std::string_view name, std::string_view picture);

}  // namespace kovra
