// kovra/pdf_library.h: where the PDF library comes from, and whether it can be used.
//
// The PDF library (PDFium, the file `kPdfiumFileName`) is not linked into the program: it is
// loaded at run time, once per process, from one folder. Start-up finds that folder, hands it to
// `set_pdfium_folder` and asks `pdfium_available`; document loading asks again and reads PDFs
// without the library when it cannot be used.
//
//   set_pdfium_folder(resources / "lib");
//   if (Result<void> ok = pdfium_available(); !ok) log(ok.error().message);
//
// Every use of the library, from any thread, is serialised by one process-wide lock inside the
// engine; these functions take it themselves. A failed load is not remembered: the next PDF
// operation tries again, so a library put in place later is found without a restart.
#pragma once

#include <filesystem>

#include "kovra/error.h"

namespace kovra {

// The file name of the PDF library on this platform.
inline constexpr const char* kPdfiumFileName = "libpdfium.so";

// Stores the folder to load the library from. Only the first call has an effect; later calls
// change nothing. Safe to call from any thread.
void set_pdfium_folder(const std::filesystem::path& folder);

// The folder the library is loaded from: the folder stored by `set_pdfium_folder`; else the value
// of the environment variable KOVRA_PDFIUM when it is set and valid UTF-8 (an empty value means
// the system's own library search); else the engine's development folder, fixed at build time
// (`kovra-engine/pdfium/linux-x64`). The environment is read anew at every call.
std::filesystem::path pdfium_library_folder();

// The engine's development folder of the library, fixed at build time: where set-up puts it.
std::filesystem::path pdfium_development_folder();

// Loads the library if it is not loaded yet. Fails with "PDF 组件没有加载成功（…），请重新安装
// 拓岚护卷（目录 …）": the reason, then the folder that was tried.
Result<void> pdfium_available();

}  // namespace kovra
