/*
 * Holds named parameter values as int, float and string arrays plus child parameter sets, and a
 * set may fall back to a base set for names it lacks. Lookups by name search the maps along the
 * base chain. Lookups by id use tables keyed by the CRC-32 of each name, which stay empty until
 * BuildIdTables fills them for a set and its children. Missing values give shared empty arrays, 0,
 * 0.0f or an empty string by reference, and index searches give -1.
 */
#include "framework/Param.h"

#include "framework/Crc32.h"
#include "framework/ParamReader.h"
#include "framework/ScriptMessages.h"

namespace gmlib {

namespace {

// One shared empty array per kind, answered for every missing key.
template <class T>
const std::vector<T>& EmptyArray() {
    // A function-local static lives until program exit, so callers may keep the reference.
    static const std::vector<T> empty;
    return empty;
}

template <class T>
const T& FirstOr(const std::vector<T>& values, const T& fallback) {
    // Single-value getters take the first element: {7, 9} gives 7, and {} gives the fallback.
    return values.empty() ? fallback : values.front();
}

const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

template <class T>
int IndexOf(const std::vector<T>& values, const T& value) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A linear scan answers the first match: searching {4, 2, 4} for 4 gives 0. Floats must
        // compare exactly equal.
        if (values[i] == value) return static_cast<int>(i);
    }
    return -1;
}

template <class T>
const std::vector<T>& Deref(const std::vector<T>* found) {
    return found ? *found : EmptyArray<T>();
}

// Enters (CRC-32 of the name, address of the value) for every entry; the first name of an id wins.
template <class Named, class ById>
void FillIds(const Named& named, ById& byId) {
    for (const auto& [name, value] : named) byId.Add(Crc32(name), &value);
}

}  // namespace

// A set with no enclosing set is its own root; a nested set takes the root it is given. This lets
// GetExtra on any child reach the root's names.
CParam::CParam(CParam* root, CParam* enclosing) : root(enclosing ? root : this), enclosing(enclosing) {}

CParam::~CParam() = default;

template <class Map, class Key>
const typename Map::mapped_type* CParam::FindInChain(Map CParam::*field, const Key& key) const {
    // Searches this set first and then each base in turn. The first set that holds the key
    // answers, so a set's own entry hides the same name in its bases.
    for (const CParam* set = this; set; set = set->base) {
        const auto it = (set->*field).find(key);
        if (it != (set->*field).end()) return &it->second;
    }
    return nullptr;
}

template <class V>
const V* CParam::FindIdInChain(ParamIdTable<V> CParam::*field, std::uint32_t id) const {
    for (const CParam* set = this; set; set = set->base) {
        // Id lookups follow the same order along the base chain.
        if (const V* found = (set->*field).Find(id)) return found;
    }
    return nullptr;
}

CParam* CParam::FindChild(const std::string& name) const {
    const auto* found = FindInChain(&CParam::children, name);
    // Answers the raw pointer held in the child entry, or null when no set in the chain has that
    // name.
    return found ? found->get() : nullptr;
}

const IParam* CParam::GetValue(std::uint32_t id) const {
    return FindIdInChain(&CParam::childrenById, id);
}

const IParam* CParam::GetValueByName(std::string name) const {
    return FindChild(name);
}

const std::vector<int>& CParam::GetIntArray(std::uint32_t id) const {
    return Deref(FindIdInChain(&CParam::intArraysById, id));
}

const std::vector<int>& CParam::GetIntArrayByName(std::string name) const {
    return Deref(FindInChain(&CParam::intArrays, name));
}

int CParam::GetInt(std::uint32_t id) const {
    return FirstOr(GetIntArray(id), 0);
}

int CParam::GetIntByName(std::string name) const {
    return FirstOr(GetIntArrayByName(std::move(name)), 0);
}

const std::vector<float>& CParam::GetFloatArray(std::uint32_t id) const {
    return Deref(FindIdInChain(&CParam::floatArraysById, id));
}

const std::vector<float>& CParam::GetFloatArrayByName(std::string name) const {
    return Deref(FindInChain(&CParam::floatArrays, name));
}

float CParam::GetFloat(std::uint32_t id) const {
    return FirstOr(GetFloatArray(id), 0.0f);
}

float CParam::GetFloatByName(std::string name) const {
    return FirstOr(GetFloatArrayByName(std::move(name)), 0.0f);
}

const std::vector<std::string>& CParam::GetStringArray(std::uint32_t id) const {
    return Deref(FindIdInChain(&CParam::stringArraysById, id));
}

const std::vector<std::string>& CParam::GetStringArrayByName(std::string name) const {
    return Deref(FindInChain(&CParam::stringArrays, name));
}

const std::string& CParam::GetString(std::uint32_t id) const {
    return FirstOr(GetStringArray(id), EmptyString());
}

const std::string& CParam::GetStringByName(std::string name) const {
    return FirstOr(GetStringArrayByName(std::move(name)), EmptyString());
}

int CParam::IndexOfInt(std::uint32_t id, int value) const {
    return IndexOf(GetIntArray(id), value);
}

int CParam::IndexOfIntByName(std::string name, int value) const {
    return IndexOf(GetIntArrayByName(std::move(name)), value);
}

int CParam::IndexOfFloat(std::uint32_t id, float value) const {
    return IndexOf(GetFloatArray(id), value);
}

int CParam::IndexOfFloatByName(std::string name, float value) const {
    return IndexOf(GetFloatArrayByName(std::move(name)), value);
}

int CParam::IndexOfString(std::uint32_t id, const std::string& value) const {
    return IndexOf(GetStringArray(id), value);
}

int CParam::IndexOfStringByName(std::string name, const std::string& value) const {
    return IndexOf(GetStringArrayByName(std::move(name)), value);
}

const std::set<std::string>& CParam::GetExtra() const {
    // Every set in one tree shares the root's name set.
    return root->names;
}

void CParam::BuildIdTables() {
    (void)GetExtra();
    FillIds(intArrays, intArraysById);
    FillIds(floatArrays, floatArraysById);
    FillIds(stringArrays, stringArraysById);
    // Each child gets its id entry here and then builds its own tables, so one call on the root
    // covers the whole tree.
    for (const auto& [name, child] : children) {
        childrenById.Add(Crc32(name), child.get());
        child->BuildIdTables();
    }
}

bool CParam::HasSymbol(const std::string& name) const {
    // Checks only this set's four maps and not its bases, and a name of any kind counts.
    return children.contains(name) || intArrays.contains(name) || floatArrays.contains(name) ||
           stringArrays.contains(name);
}

template <class T>
const std::vector<T>& CParam::LookupArray(std::map<std::string, std::vector<T>> CParam::*arrays,
                                          const std::string& name) {
    // For each set from this one down the base chain: the set's own array of this kind answers at
    // once. If the set has the name as another kind, the answer is empty. If the set has an
    // unparsed definition, ParseLine runs on it and the array is looked up again; when parsing
    // produced no array of this kind, the search goes on to the base.
    for (CParam* set = this; set; set = set->base) {
        const auto& own = set->*arrays;
        if (const auto it = own.find(name); it != own.end()) return it->second;
        // A name held as another kind hides the base's array of this kind.
        if (set->HasSymbol(name)) return EmptyArray<T>();
        if (const auto it = set->definitions.find(name); it != set->definitions.end()) {
            // A definition already flagged as evaluating is reported as a circular reference
            // instead of being parsed again.
            if (it->second.evaluating) throw Parser::Error{messages::kCircularReference};
            set->ParseLine(name, it->second);
            if (const auto done = own.find(name); done != own.end()) return done->second;
        }
    }
    // Reached only when no set in the chain has the name, or no definition produced an array of
    // this kind.
    return EmptyArray<T>();
}

// These are non-const because a lookup may parse pending definitions on the way.
const std::vector<int>& CParam::LookupIntArray(const std::string& name) {
    return LookupArray(&CParam::intArrays, name);
}

const std::vector<float>& CParam::LookupFloatArray(const std::string& name) {
    return LookupArray(&CParam::floatArrays, name);
}

const std::vector<std::string>& CParam::LookupStringArray(const std::string& name) {
    return LookupArray(&CParam::stringArrays, name);
}

}  // namespace gmlib
