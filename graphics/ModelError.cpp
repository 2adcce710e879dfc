#include "graphics/ModelError.h"

#include "framework/DataFileError.h"
#include "platform/d3dx9/D3DXMesh.h"

namespace dxlib {

void ReportModelError(const common::IFileLoader* loader, std::wstring_view name) {
    const D3DXXFILEERROR error = D3DXGetLastXFileError();
    if (error.Reason.empty()) return;
    gmlib::ReportFileError(gmlib::ArchivePath(loader, name), static_cast<int>(error.Line), "", error.Reason);
}

}  // namespace dxlib
