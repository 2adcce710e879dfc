// A loaded "param" script: a tree of parameter sets, one for the file and one per struct. Values are
// int, float and string arrays looked up by name or by key id (the standard CRC-32 of the full name,
// group prefix included). A lookup that fails in a set continues in the set's inheritance base, never
// in the set that encloses it; a missing array reads as the shared empty one.
//
// The tree is built by one CParam::LoadFile and read-only afterwards; reading needs no lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/ParamIdTable.h"

namespace gmlib {

struct ParamSource;
struct ParamTokenizer;
class IParamInclude;
class ParamEvaluator;

// The read interface of a parameter set. Sets are owned by their root; the caller of the load owns
// the root (through a std::shared_ptr made from the CParam*), so a set is never deleted through this
// interface.
class IParam {
public:
    // The child set (struct) of this id, or null.
    virtual const IParam* GetValue(std::uint32_t id) const = 0;
    virtual const IParam* GetValueByName(std::string name) const = 0;
    // The array, or the shared empty array of its kind when absent.
    virtual const std::vector<int>& GetIntArray(std::uint32_t id) const = 0;
    virtual const std::vector<int>& GetIntArrayByName(std::string name) const = 0;
    // Element 0 of the array; 0 when the array is empty (a caller error: scripts define the keys read).
    virtual int GetInt(std::uint32_t id) const = 0;
    virtual int GetIntByName(std::string name) const = 0;
    virtual const std::vector<float>& GetFloatArray(std::uint32_t id) const = 0;
    virtual const std::vector<float>& GetFloatArrayByName(std::string name) const = 0;
    // Element 0; 0.0 when the array is empty.
    virtual float GetFloat(std::uint32_t id) const = 0;
    virtual float GetFloatByName(std::string name) const = 0;
    virtual const std::vector<std::string>& GetStringArray(std::uint32_t id) const = 0;
    virtual const std::vector<std::string>& GetStringArrayByName(std::string name) const = 0;
    // Element 0; the shared empty string when the array is empty.
    virtual const std::string& GetString(std::uint32_t id) const = 0;
    virtual const std::string& GetStringByName(std::string name) const = 0;
    // First index whose element equals `value` (floats compared exactly, strings bytewise), or -1.
    virtual int IndexOfInt(std::uint32_t id, int value) const = 0;
    virtual int IndexOfIntByName(std::string name, int value) const = 0;
    virtual int IndexOfFloat(std::uint32_t id, float value) const = 0;
    virtual int IndexOfFloatByName(std::string name, float value) const = 0;
    virtual int IndexOfString(std::uint32_t id, const std::string& value) const = 0;
    virtual int IndexOfStringByName(std::string name, const std::string& value) const = 0;
    // Every struct name and every evaluated value name of the file.
    virtual const std::set<std::string>& GetExtra() const = 0;

protected:
    ~IParam() = default;
};

// Where and why a load failed, for the author's report: the file as written in #include (empty for
// the text handed to the load), the 1-based line (0 when the error lies in no line) and the bare
// message (code page 932).
struct ParamError {
    std::string file;
    int line = 0;
    std::string message;
};

// One value line, kept from parsing until it is evaluated.
struct ParamDefinition {
    std::string file;
    std::string text;
    int line = 0;
    bool evaluating = false;
};

class CParam final : public IParam {
public:
    // A set made without an enclosing set is a root (its root is itself).
    explicit CParam(CParam* root = nullptr, CParam* enclosing = nullptr);
    ~CParam();
    CParam(const CParam&) = delete;
    CParam& operator=(const CParam&) = delete;

    // Parses `length` bytes of script (Shift-JIS; not kept after the call). Returns the new root set,
    // owned by the caller, or null on a script error; then `errorText`, when given, receives the
    // message: "file(line) : message" for errors of the line reader and the parser (file as written
    // in #include, empty for this text), the bare message for errors of the tokenizer and of the
    // expression evaluator. `error`, when given, receives the error's place and message, for the
    // evaluator's errors too. Files named by #include are read from the file system, relative to the
    // including file (the current directory for this text). Loads on two threads may overlap.
    static CParam* LoadFile(const char* text, unsigned length, std::string* errorText,
                            ParamError* error = nullptr);
    // LoadFile of the script `file` (its path in the archives, code page 932, for the report): an
    // error also writes one line on standard error naming the file (an included one by the name in
    // its #include) and the line (gmlib::ReportFileError), and `errorText` names them the same way
    // for a message box: "file(line) : message" (no "(line)" without one), made printable.
    static CParam* LoadFileReporting(const char* text, unsigned length, const std::string& file,
                                     std::string* errorText);

    const IParam* GetValue(std::uint32_t id) const override;
    const IParam* GetValueByName(std::string name) const override;
    const std::vector<int>& GetIntArray(std::uint32_t id) const override;
    const std::vector<int>& GetIntArrayByName(std::string name) const override;
    int GetInt(std::uint32_t id) const override;
    int GetIntByName(std::string name) const override;
    const std::vector<float>& GetFloatArray(std::uint32_t id) const override;
    const std::vector<float>& GetFloatArrayByName(std::string name) const override;
    float GetFloat(std::uint32_t id) const override;
    float GetFloatByName(std::string name) const override;
    const std::vector<std::string>& GetStringArray(std::uint32_t id) const override;
    const std::vector<std::string>& GetStringArrayByName(std::string name) const override;
    const std::string& GetString(std::uint32_t id) const override;
    const std::string& GetStringByName(std::string name) const override;
    int IndexOfInt(std::uint32_t id, int value) const override;
    int IndexOfIntByName(std::string name, int value) const override;
    int IndexOfFloat(std::uint32_t id, float value) const override;
    int IndexOfFloatByName(std::string name, float value) const override;
    int IndexOfString(std::uint32_t id, const std::string& value) const override;
    int IndexOfStringByName(std::string name, const std::string& value) const override;
    const std::set<std::string>& GetExtra() const override;

    // Fills the id tables of this set and of every set below it.
    void BuildIdTables();
    // True when this set itself (not its base) holds `name` as a child set or as an array.
    bool HasSymbol(const std::string& name) const;

    // The loader's own steps; see LoadFile.
    void Parse(int depth, IParamInclude& include, const std::string& prefix);
    CParam* ParseReference(ParamTokenizer& tokenizer, std::string& name);
    void EvaluateDefinitions();
    void ParseLine(const std::string& name, ParamDefinition& definition);
    void EvaluateLine(const std::string& name, ParamDefinition& definition);

    // Lookups for the evaluator: evaluate a pending definition on demand (throwing Parser::Error
    // "circular reference" when it is already being evaluated) and fall back to the base.
    const std::vector<int>& LookupIntArray(const std::string& name);
    const std::vector<float>& LookupFloatArray(const std::string& name);
    const std::vector<std::string>& LookupStringArray(const std::string& name);

private:
    friend class ParamEvaluator;

    // The entry of `key` in the map `field` of this set or of the first set on its base chain
    // that has one, or null.
    template <class Map, class Key>
    const typename Map::mapped_type* FindInChain(Map CParam::*field, const Key& key) const;
    // The value of `id` in the table `field` of this set or of the first set on its base chain that
    // has one, or null.
    template <class V>
    const V* FindIdInChain(ParamIdTable<V> CParam::*field, std::uint32_t id) const;
    template <class T>
    const std::vector<T>& LookupArray(std::map<std::string, std::vector<T>> CParam::*arrays,
                                      const std::string& name);
    // The child set `name` of this set or of a set on its base chain, or null.
    CParam* FindChild(const std::string& name) const;

    std::map<std::string, ParamDefinition> definitions;
    std::map<std::string, std::unique_ptr<CParam>> children;
    std::map<std::string, std::vector<int>> intArrays;
    std::map<std::string, std::vector<float>> floatArrays;
    std::map<std::string, std::vector<std::string>> stringArrays;
    ParamIdTable<CParam> childrenById;
    ParamIdTable<std::vector<int>> intArraysById;
    ParamIdTable<std::vector<float>> floatArraysById;
    ParamIdTable<std::vector<std::string>> stringArraysById;
    CParam* root;
    CParam* base = nullptr;
    CParam* enclosing;
    // Root only.
    std::set<std::string> names;
    std::vector<std::shared_ptr<ParamSource>> sources;
    // Root only: depth of nested blocks, includes and expressions of the running load.
    int nesting = 0;
    // Root only: includes read by the running load. A file that includes the next one twice, and so
    // on, would otherwise read an exponential number of them without ever nesting too deep.
    int includes = 0;
    static constexpr int kMaxIncludes = 4096;
};

}  // namespace gmlib
