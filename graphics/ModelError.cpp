#include "graphics/ModelError.h"

#include <string>

#include "framework/DataFileError.h"
#include "framework/StringUtil.h"
#include "graphics/AnimationImage.h"
#include "platform/d3dx9/D3DXEffect.h"
#include "platform/d3dx9/D3DXMesh.h"

namespace dxlib {

void ReportModelError(const common::IFileLoader* loader, std::wstring_view name) {
    const D3DXXFILEERROR error = D3DXGetLastXFileError();
    if (error.Reason.empty()) return;
    gmlib::ReportFileError(gmlib::ArchivePath(loader, name), static_cast<int>(error.Line), "", error.Reason);
}

void ReportEffectError(const common::IFileLoader* loader, std::wstring_view name) {
    const D3DXEFFECTERROR error = D3DXGetLastEffectError();
    if (error.Reason.empty()) return;
    // An included file is read through the same loader, so its path is found the same way.
    std::wstring included;
    if (!error.File.empty() && gmlib::ToWide(error.File.c_str(), included) != 0) included = L"?";
    const std::string file =
        gmlib::ArchivePath(loader, error.File.empty() ? name : std::wstring_view(included));
    gmlib::ReportFileError(file, static_cast<int>(error.Line), "", error.Reason);
}

void ReportAnimationImageError(const common::IFileLoader* loader, std::wstring_view name,
                               const std::vector<std::uint8_t>& bytes) {
    AnimationImage image;
    std::string error;
    if (AnimationImage::Read(bytes.data(), bytes.size(), &image, &error)) return;
    gmlib::ReportFileError(gmlib::ArchivePath(loader, name), 0, "", error);
}

}  // namespace dxlib
