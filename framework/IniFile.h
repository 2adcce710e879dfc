// Ini files read whole into memory in one pass, with the values the profile functions give, then
// queried by typed getters that fall back to a default. Section and key names are folded to upper case (ASCII
// letters only), so lookups ignore their case. Writing is not done here: callers use
// WritePrivateProfileStringW.
#pragma once

#include <map>
#include <string>

namespace gmlib {

class IIniFileSection {
public:
    virtual ~IIniFileSection() = default;
    // True when the section has no keys (always for a missing section).
    virtual bool IsEmpty() const = 0;
    // Whether the key is present, with any value, an empty one included.
    virtual bool HasKey(const std::wstring& key) const = 0;
    // The stored value; else `defaultValue`, or an empty string for a null default.
    virtual std::wstring GetString(const std::wstring& key, const wchar_t* defaultValue) const = 0;
    // A present key is parsed like wcstol base 10 (no digits: 0, saturating); else the default.
    virtual int GetInt(const std::wstring& key, int defaultValue) const = 0;
    // A present key is parsed like wcstod (no number: 0); else the default.
    virtual float GetFloat(const std::wstring& key, float defaultValue) const = 0;
    virtual double GetDouble(const std::wstring& key, double defaultValue) const = 0;
};

class IIniFile {
public:
    virtual ~IIniFile() = default;
    // Reads every section and key of the file, replacing what was loaded before. Always 0: a
    // missing or unreadable file leaves no sections.
    virtual int Load(const std::wstring& path) = 0;
    virtual void Close() = 0;
    virtual bool HasSection(const std::wstring& name) const = 0;
    // The section, or the shared null section when it is missing. The reference stays valid until
    // the next Load or the destruction of this object (the null section: until program exit).
    virtual const IIniFileSection& GetSection(const std::wstring& name) const = 0;
};

class CIniFileSection : public IIniFileSection {
public:
    bool IsEmpty() const override;
    bool HasKey(const std::wstring& key) const override;
    std::wstring GetString(const std::wstring& key, const wchar_t* defaultValue) const override;
    int GetInt(const std::wstring& key, int defaultValue) const override;
    float GetFloat(const std::wstring& key, float defaultValue) const override;
    double GetDouble(const std::wstring& key, double defaultValue) const override;

    // Adds a key unless one that folds to the same name is there already; the first one stays.
    void Insert(const std::wstring& key, std::wstring value);

private:
    const std::wstring* Find(const std::wstring& key) const;

    std::map<std::wstring, std::wstring> values;
};

// Stands for every missing section: empty, every getter answers its default.
class CNullIniFileSection : public IIniFileSection {
public:
    static const CNullIniFileSection& GetInstance();

    bool IsEmpty() const override { return true; }
    bool HasKey(const std::wstring&) const override { return false; }
    std::wstring GetString(const std::wstring&, const wchar_t* defaultValue) const override {
        return defaultValue != nullptr ? defaultValue : L"";
    }
    int GetInt(const std::wstring&, int defaultValue) const override { return defaultValue; }
    float GetFloat(const std::wstring&, float defaultValue) const override { return defaultValue; }
    double GetDouble(const std::wstring&, double defaultValue) const override { return defaultValue; }
};

class CIniFile : public IIniFile {
public:
    int Load(const std::wstring& path) override;
    void Close() override {}
    bool HasSection(const std::wstring& name) const override;
    const IIniFileSection& GetSection(const std::wstring& name) const override;

private:
    std::map<std::wstring, CIniFileSection> sections;
    std::wstring path;
};

}  // namespace gmlib
