/*
 * Moves replay text between disk and memory: reading takes the raw bytes through the framework
 * loader, FromTextMode turns them into LF text, and writing turns each LF into CR LF and replaces
 * the file.
 */
#include "game/battle/ReplayTextFile.h"

#include <cstdio>

#include "framework/FileLoader.h"
#include "framework/StringUtil.h"
#include "platform/win32/HostPath.h"

namespace game {

bool ReadReplayFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::wstring name;
    if (gmlib::ToWide(path.c_str(), name) != 0) return false;
    gmlib::CFileLoader loader;
    return loader.Load(bytes, name, 0, 0) == 0;
}

std::string FromTextMode(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Skipping only a CR that has an LF after it keeps that LF, so "a\r\r\nb" becomes
        // "a\r\nb".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += static_cast<char>(bytes[i]);
    }
    return text;
}

bool WriteTextModeFile(const std::string& path, const std::string& text) {
    std::wstring name;
    if (gmlib::ToWide(path.c_str(), name) != 0) return false;
    std::string onDisk;
    onDisk.reserve(text.size() + text.size() / 64 + 2);
    for (char c : text) {
        if (c == '\n') onDisk += '\r';
        onDisk += c;
    }
    // Binary mode writes the CR LF pairs as built, with no second translation.
    std::FILE* file = std::fopen(platform::ToHostPath(name).c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(onDisk.data(), 1, onDisk.size(), file) == onDisk.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace game
