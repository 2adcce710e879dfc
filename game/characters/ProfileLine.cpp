/*
 * Parses the outline and time-curve text and writes each entry into the model as soon as it is
 * read. Errors are thrown as message pointers from the readers and caught by LoadProfileLine,
 * which shows the lexer's offset with the message and returns 1. Because entries are applied as
 * they are read, an error leaves the earlier ones applied. LoadProfileLineFile only reads the
 * bytes and hands them on.
 */
#include "game/characters/ProfileLine.h"

#include <cstring>

#include "framework/Lexer.h"
#include "framework/ScriptMessages.h"
#include "framework/StringUtil.h"
#include "graphics/ErrorBox.h"

namespace game {

namespace {

using gmlib::ILexer;

// 不明なシンボル
constexpr char kUnknownBlock[] = "\x95s\x96\xBE\x82\xC8\x83V\x83\x93\x83{\x83\x8B";
// 不明な輪郭線タイプです。
constexpr char kUnknownOutlineType[] =
    "\x95s\x96\xBE\x82\xC8\x97\xD6\x8As\x90\xFC\x83^\x83"
    "C\x83v\x82\xC5\x82\xB7\x81"
    "B";
// マテリアル番号が範囲外です。
constexpr char kMaterialOutOfRange[] =
    "\x83}\x83"
    "e\x83\x8A\x83"
    "A\x83\x8B\x94\xD4\x8D\x86\x82\xAA\x94\xCD\x88\xCD\x8AO\x82\xC5\x82\xB7\x81"
    "B";
// アニメーション番号が範囲外です。
constexpr char kClipOutOfRange[] =
    "\x83"
    "A\x83j\x83\x81\x81["
    "\x83V\x83\x87\x83\x93\x94\xD4\x8D\x86\x82\xAA\x94\xCD\x88\xCD\x8AO\x82\xC5\x82\xB7\x81"
    "B";

// The thrown pointer names a constant array, so it stays valid while LoadProfileLine catches it.
[[noreturn]] void Fail(const char* message) {
    throw message;
}

void Require(bool ok) {
    if (!ok) Fail(gmlib::messages::kUnexpectedToken);
}

class Reader {
public:
    // Each of the characters "{}()," is its own token, which is why the readers compare Next()
    // against '{', ',' and '}'.
    Reader(const char* text, const ProfileLineModel& model) : lexer(text, "{}(),"), model(model) {}

    void ReadFile() {
        for (;;) {
            // A zero token ends the text, so an empty file reads without error.
            if (lexer.Next() == 0) return;
            const std::string symbol = lexer.GetSymbol();
            if (symbol == "ProfileLine") {
                ReadProfileLine();
            } else if (symbol == "Spline") {
                ReadSpline();
            } else {
                Fail(kUnknownBlock);
            }
        }
    }

    unsigned GetPos() { return lexer.GetPos(); }

private:
    // A closing brace right after the opening one, or right after a comma, ends the block. Empty
    // blocks and a trailing comma are therefore accepted.
    void ReadProfileLine() {
        Require(lexer.Next() == '{');
        for (;;) {
            const int token = lexer.Next();
            if (token == '}') return;
            Require(token == '{');
            lexer.Next();
            const int material = lexer.GetInt();
            // A material the model does not have is reported instead of written past the list.
            if (model.outlineClass == nullptr || material < 0 ||
                static_cast<std::size_t>(material) >= model.outlineClass->size())
                Fail(kMaterialOutOfRange);
            Require(lexer.Next() == ',');
            lexer.Next();
            // BACKGROUND is the only outline type accepted; it sets the material's class to 1.
            if (lexer.GetSymbol() != "BACKGROUND") Fail(kUnknownOutlineType);
            (*model.outlineClass)[static_cast<std::size_t>(material)] = 1;
            Require(lexer.Next() == '}');
            const int after = lexer.Next();
            if (after == '}') return;
            Require(after == ',');
        }
    }

    void ReadSpline() {
        Require(lexer.Next() == '{');
        for (;;) {
            const int token = lexer.Next();
            if (token == '}') return;
            Require(token == ILexer::kInteger);
            const int clip = lexer.GetInt();
            // The clip index is checked against the animation's clips before any points are read.
            if (model.animation == nullptr || clip < 0 ||
                static_cast<std::size_t>(clip) >= model.animation->GetClips().size())
                Fail(kClipOutOfRange);
            Require(lexer.Next() == '{');
            std::vector<dxlib::Vector2> points = ReadPoints();
            Complete(points);
            model.animation->SetTimeCurve(static_cast<std::uint32_t>(clip),
                                          static_cast<std::uint32_t>(points.size()), points.data());
            const int after = lexer.Next();
            if (after == '}') return;
            Require(after == ',');
        }
    }

    // Reads points until the token after one is not a comma, or until a token is not '{' (no
    // points, or a trailing comma). Either way, the last token read must be the curve's closing
    // brace. Example: "{0.2,0.1},{0.8,0.9}}" gives two points and stops on '}'.
    std::vector<dxlib::Vector2> ReadPoints() {
        std::vector<dxlib::Vector2> points;
        while (lexer.Next() == '{') {
            lexer.Next();
            const float x = lexer.GetFloat();
            Require(lexer.Next() == ',');
            lexer.Next();
            const float y = lexer.GetFloat();
            points.emplace_back(x, y);
            Require(lexer.Next() == '}');
            if (lexer.Next() != ',') break;
        }
        Require(lexer.GetKind() == '}');
        return points;
    }

    // Pads the ends only: (0.2,0.1),(0.8,0.9) becomes (0,0),(0.2,0.1),(0.8,0.9),(1,1). A first x
    // of exactly 0 or a last x of exactly 1 adds nothing, and points are not sorted.
    static void Complete(std::vector<dxlib::Vector2>& points) {
        if (points.empty()) {
            points = {{0.0f, 0.0f}, {1.0f, 1.0f}};
            return;
        }
        if (points.front().x > 0.0f) points.insert(points.begin(), dxlib::Vector2(0.0f, 0.0f));
        if (points.back().x < 1.0f) points.emplace_back(1.0f, 1.0f);
    }

    gmlib::CLexer lexer;
    const ProfileLineModel& model;
};

}  // namespace

int LoadProfileLine(const std::uint8_t* bytes, std::size_t count, const ProfileLineModel& model) {
    // The text ends at the first zero byte, or after `count` bytes.
    std::string text(reinterpret_cast<const char*>(bytes), count);
    text.resize(std::strlen(text.c_str()));
    Reader reader(text.c_str(), model);
    try {
        reader.ReadFile();
    } catch (const char* message) {
        // The offset is where the lexer stood when the error was thrown, shown as, e.g., "57 :
        // message".
        const std::string box = FormatString("%d : %s", static_cast<int>(reader.GetPos()), message);
        dxlib::ShowErrorBox(box.c_str(), "Error");
        return 1;
    }
    return 0;
}

// Returns -1 when the name does not widen or the file cannot be read. A null loader is replaced by
// a fresh CFileLoader reading from disk.
int LoadProfileLineFile(common::IFileLoader* loader, const std::string& name, const ProfileLineModel& model) {
    std::wstring wide;
    if (gmlib::ToWide(name.c_str(), wide) != 0) return -1;
    std::vector<std::uint8_t> bytes;
    if (loader != nullptr) {
        if (loader->Load(bytes, wide, 0, 0) != 0) return -1;
    } else if (gmlib::CFileLoader().Load(bytes, wide, 0, 0) != 0) {
        return -1;
    }
    return LoadProfileLine(bytes.data(), bytes.size(), model);
}

}  // namespace game
