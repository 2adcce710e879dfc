/*
 * Tests the memory-only mmio functions on RIFF bytes built in strings. PutDword, Chunk and Riff
 * assemble little-endian headers, bodies and optional pad bytes. MemoryFile opens a handle over
 * its own copy of the bytes and closes it on destruction, so the buffer outlives the handle. The
 * cases cover accepted and refused opens, finding a RIFF by form type, walking the children of a
 * parent with odd sizes and pads, and reads and ascents that reach the end of the memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/winmm/Mmio.h"

namespace {

void PutDword(std::string& out, DWORD v) {
    // Writes the low byte first, as RIFF sizes are stored: 100 becomes 64 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A chunk with its header and, for an odd size, the pad byte.
std::string Chunk(const char* id, const std::string& body, bool pad = true) {
    std::string out(id, 4);
    PutDword(out, static_cast<DWORD>(body.size()));
    out += body;
    if (pad && body.size() % 2 != 0) out.push_back('\0');
    return out;
}

std::string Riff(const char* type, const std::string& chunks) {
    // The RIFF size counts the 4-byte form type plus all child chunks with their pads.
    return Chunk("RIFF", std::string(type, 4) + chunks);
}

class MemoryFile {
public:
    explicit MemoryFile(std::string bytes) : bytes(std::move(bytes)) {
        MMIOINFO info{};
        info.fccIOProc = FOURCC_MEM;
        // Points into the member copy, which lives as long as the handle; this-> picks the member
        // over the parameter.
        info.pchBuffer = this->bytes.data();
        info.cchBuffer = static_cast<LONG>(this->bytes.size());
        handle = mmioOpenW(nullptr, &info, MMIO_READ);
    }
    ~MemoryFile() {
        if (handle != nullptr) mmioClose(handle, 0);
    }
    HMMIO handle;

private:
    std::string bytes;
};

TEST(Mmio, Open_OffersOnlyReadOnlyMemoryFiles) {
    char buffer[4] = {};
    struct Case {
        const char* name;
        FOURCC proc;
        char* data;
        LONG size;
        DWORD flags;
        bool opens;
    };
    // An empty buffer opens, since only a negative size is refused.
    const Case cases[] = {
        {"memory", FOURCC_MEM, buffer, 4, MMIO_READ, true},
        {"empty memory", FOURCC_MEM, buffer, 0, MMIO_READ, true},
        {"no buffer", FOURCC_MEM, nullptr, 4, MMIO_READ, false},
        {"negative size", FOURCC_MEM, buffer, -1, MMIO_READ, false},
        {"disk file", 0, buffer, 4, MMIO_READ, false},
        {"writing", FOURCC_MEM, buffer, 4, MMIO_READWRITE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MMIOINFO info{};
        info.fccIOProc = c.proc;
        info.pchBuffer = c.data;
        info.cchBuffer = c.size;
        HMMIO mmio = mmioOpenW(nullptr, &info, c.flags);
        EXPECT_EQ(mmio != nullptr, c.opens);
        EXPECT_EQ(info.wErrorRet, c.opens ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM);
        if (mmio != nullptr) {
            EXPECT_EQ(mmioClose(mmio, 0), MMSYSERR_NOERROR);
        }
    }
    EXPECT_EQ(mmioOpenW(nullptr, nullptr, MMIO_READ), nullptr);
    EXPECT_EQ(mmioClose(nullptr, 0), MMSYSERR_INVALHANDLE);
}

TEST(Mmio, Descend_FindsRiffByFormType) {
    // The first RIFF is 8 + 4 + 8 + 2 = 22 bytes, so the WAVE header starts at offset 22.
    const std::string file =
        Riff("AVI ", Chunk("junk", "ab")) + Riff("WAVE", Chunk("fmt ", "0123456789abcdef"));
    MemoryFile mem(file);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(mem.handle, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.cksize, 4u + 8u + 16u);
    EXPECT_EQ(riff.dwDataOffset, 22u + 8u);  // after the first RIFF and this header

    MemoryFile other(Riff("AVI ", Chunk("fmt ", "x")));
    MMCKINFO wave{};
    wave.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    // The only RIFF has form type AVI, so the search reaches the end of the memory.
    EXPECT_EQ(mmioDescend(other.handle, &wave, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
}

TEST(Mmio, DescendAscend_WalkChunksWithPadInsideTheParent) {
    // An odd "LIST" chunk with its pad byte, then "data"; a chunk after the RIFF is outside it.
    const std::string file = Riff("WAVE", Chunk("fmt ", std::string(16, 'f')) + Chunk("LIST", "INFOabc") +
                                              Chunk("data", "12345")) +
                             Chunk("tail", "zz");
    MemoryFile mem(file);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(mem.handle, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);

    std::vector<FOURCC> ids;
    std::vector<DWORD> sizes;
    MMCKINFO chunk{};
    // Flag 0 takes each next chunk in turn; the loop ends when the next header would pass the
    // parent's end at 8 + 58 = 66.
    while (mmioDescend(mem.handle, &chunk, &riff, 0) == MMSYSERR_NOERROR) {
        ids.push_back(chunk.ckid);
        sizes.push_back(chunk.cksize);
        if (chunk.ckid == mmioFOURCC('d', 'a', 't', 'a')) {
            char data[8] = {};
            EXPECT_EQ(mmioRead(mem.handle, data, 8), 8);  // a read is not bounded by the chunk
            EXPECT_EQ(std::string(data, 5), "12345");
        }
        // Ascending uses the chunk record, so it returns to the next header at 66 even though the
        // read went past the pad into tail.
        ASSERT_EQ(mmioAscend(mem.handle, &chunk, 0), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(ids, (std::vector<FOURCC>{mmioFOURCC('f', 'm', 't', ' '), FOURCC_LIST,
                                        mmioFOURCC('d', 'a', 't', 'a')}));
    EXPECT_EQ(sizes, (std::vector<DWORD>{16, 7, 5}));
    // The last chunk taken, data, has no form type, so fccType stays zero.
    EXPECT_EQ(chunk.fccType, 0u);

    MMCKINFO tail{};
    tail.ckid = mmioFOURCC('t', 'a', 'i', 'l');
    // With no parent the whole memory is searched, so tail after the RIFF is found. The second
    // call starts inside tail's body at 74 and finds no room for a header before 76.
    EXPECT_EQ(mmioDescend(mem.handle, &tail, nullptr, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioDescend(mem.handle, &tail, nullptr, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
}

TEST(Mmio, ReadAndAscend_StopAtTheEndOfTheMemory) {
    // The last chunk claims 100 bytes and lacks its pad; only 3 are there.
    std::string file = Chunk("data", "abc", false);
    // Bytes 4 to 7 hold the size; 0x64 makes the chunk claim 100 bytes.
    file.replace(4, 4, std::string("\x64\0\0\0", 4));
    MemoryFile mem(file);
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioDescend(mem.handle, &chunk, nullptr, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(chunk.cksize, 100u);
    char buffer[100];
    // The 11-byte file has only 3 bytes after the header ends at offset 8.
    EXPECT_EQ(mmioRead(mem.handle, buffer, 100), 3);
    EXPECT_EQ(mmioRead(mem.handle, buffer, 100), 0);
    EXPECT_EQ(mmioRead(mem.handle, buffer, -1), -1);
    EXPECT_EQ(mmioRead(nullptr, buffer, 1), -1);
    // The chunk end, 8 + 100, lies far past 11 + 1.
    EXPECT_EQ(mmioAscend(mem.handle, &chunk, 0), MMIOERR_CANNOTSEEK);
    EXPECT_EQ(mmioDescend(nullptr, &chunk, nullptr, 0), MMSYSERR_INVALPARAM);

    MemoryFile odd(Chunk("data", "abc", false));
    MMCKINFO last{};
    ASSERT_EQ(mmioDescend(odd.handle, &last, nullptr, 0), MMSYSERR_NOERROR);
    // The chunk ends at 8 + 3 + 1 = 12, which equals the size plus one, so the owed pad byte is
    // allowed.
    EXPECT_EQ(mmioAscend(odd.handle, &last, 0), MMSYSERR_NOERROR);  // a missing final pad is tolerated
    // From offset 12, no header fits in the 11 bytes.
    EXPECT_EQ(mmioDescend(odd.handle, &last, nullptr, 0), MMIOERR_CHUNKNOTFOUND);
}

}  // namespace
