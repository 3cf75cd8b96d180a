/*
 * Turns JSON text into an AdsConfig, or into one message that names the source and the first fault
 * met. Load reads the file and hands its text to Parse, which fills a fresh AdsConfig through Read
 * and a helper for each larger nested object. A Section walks each object and remembers the keys
 * asked for, so that leftovers can be refused at the end. A fault travels up as a thrown
 * ConfigFault, and the caller's config is replaced only once everything has passed.
 */
#include "ads/AdsConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include "platform/core/WholeFile.h"

namespace skid {
namespace {

using nlohmann::json;

// Thrown by Section and caught in Parse, which puts the file name before the message. It does not
// derive from std::exception, so a handler for those would not stop it.
struct ConfigFault {
    std::string message;
};

// Walks one object, checks every key it meets and refuses the keys it was not asked about.
class Section {
public:
    // Holds a reference to the value, so the JSON must outlive the Section. The path is empty for
    // the root and dotted for nested objects.
    Section(const json& value, std::string path) : value_(value), path_(std::move(path)) {
        if (!value_.is_object()) throw ConfigFault{Name() + "expected an object"};
    }
    // Once every key has been asked for: refuses the keys that were not.
    void Done() const {
        for (auto& [key, _] : value_.items())
            if (!seen_.count(key)) throw ConfigFault{"unknown key '" + Key(key) + "'"};
    }

    // An absent key leaves `out` as it was, so the default stands; a null counts as present and is
    // refused. The type is checked before get, because Parse does not catch the json::type_error
    // that get would throw.
    void Text(const char* key, std::string& out) {
        if (const json* v = Find(key)) out = Expect(*v, key, v->is_string(), "a text").get<std::string>();
    }
    void Flag(const char* key, bool& out) {
        if (const json* v = Find(key)) out = Expect(*v, key, v->is_boolean(), "true or false").get<bool>();
    }
    void Number(const char* key, double& out, double min, double max = 1e300) {
        if (const json* v = Find(key)) {
            // A fillRate of 1.5 gives "key 'adNetwork.fillRate': expected a number from 0 to 1".
            // With max left at its default the message names only the lower bound.
            const bool fits = v->is_number() && v->get<double>() >= min && v->get<double>() <= max;
            out = Expect(*v, key, fits, max < 1e300 ? Range(min, max) : "a number of at least " + Short(min))
                      .get<double>();
        }
    }
    template <class I>
    static bool Fits(const json& v) {
        // The parser stores a whole number without a minus sign as unsigned. For a 32-bit int,
        // 2147483648 is refused here instead of being wrapped by get; 3.0 is stored as floating
        // point and refused on the next line.
        if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
        if (!v.is_number_integer()) return false;
        const auto n = v.get<std::int64_t>();
        return n >= static_cast<std::int64_t>(std::numeric_limits<I>::min()) &&
               (n < 0 || static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(std::numeric_limits<I>::max()));
    }
    template <class I>
    void Whole(const char* key, I& out) {
        if (const json* v = Find(key)) out = Expect(*v, key, Fits<I>(*v), "a whole number that fits").template get<I>();
    }
    template <class E>
    void Enum(const char* key, E& out, const std::vector<std::string>& names) {
        if (const json* v = Find(key)) out = EnumValue<E>(*v, key, names);
    }
    template <class E>
    E EnumValue(const json& v, const std::string& key, const std::vector<std::string>& names) {
        std::string all;
        for (const std::string& n : names) all += (all.empty() ? "" : ", ") + n;
        // The position in `names` becomes the enum value, so the names must follow the enumerators
        // from 0 without gaps: the third name gives value 2. A value that is not a text takes
        // end() and is refused before the cast.
        auto it = v.is_string() ? std::find(names.begin(), names.end(), v.get<std::string>()) : names.end();
        Expect(v, key, it != names.end(), "one of " + all);
        return static_cast<E>(it - names.begin());
    }
    void List(const char* key, const std::function<void(const json&, const std::string&)>& each) {
        if (const json* v = Find(key)) {
            Expect(*v, key, v->is_array(), "a list");
            // The index goes into the key, so a bad third entry is reported as
            // 'adNetwork.failingFormats[2]'.
            for (std::size_t i = 0; i < v->size(); ++i) each((*v)[i], std::string(key) + "[" + std::to_string(i) + "]");
        }
    }
    void Object(const char* key, const std::function<void(Section&)>& read) {
        if (const json* v = Find(key)) {
            // The nested object refuses its own unknown keys before the parent reads on.
            Section inner(*v, Key(key));
            read(inner);
            inner.Done();
        }
    }
    const json& Expect(const json& v, const std::string& key, bool ok, const std::string& wanted) const {
        if (!ok) Fail(key, wanted);
        return v;
    }
    [[noreturn]] void Fail(const std::string& key, const std::string& wanted) const {
        throw ConfigFault{"key '" + Key(key) + "': expected " + wanted};
    }

private:
    const json* Find(const char* key) {
        // Marked even when the key is absent, which does no harm: Done looks up only keys that are
        // present.
        seen_[key] = true;
        auto it = value_.find(key);
        return it == value_.end() ? nullptr : &*it;
    }
    std::string Key(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    std::string Name() const { return path_.empty() ? "" : "key '" + path_ + "': "; }
    static std::string Short(double x) {
        // A stream writes 1 as "1", where std::to_string would write "1.000000".
        std::ostringstream out;
        out << x;
        return out.str();
    }
    static std::string Range(double min, double max) { return "a number from " + Short(min) + " to " + Short(max); }

    const json& value_;
    std::string path_;
    std::map<std::string, bool> seen_;
};

bool IsHashedDeviceId(const std::string& id) {
    // 32 hexadecimal digits and 4 dashes make 36; groups of 8, 4, 4, 4 and 12 put the dashes at 8,
    // 13, 18 and 23.
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Without the cast a byte above 127 could be a negative char, for which isxdigit is
        // undefined.
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

void ReadFormError(Section& s, const char* key, std::optional<consent::FormError>& out) {
    s.Object(key, [&](Section& e) {
        consent::FormError error;
        e.Whole("errorCode", error.errorCode);
        e.Text("message", error.message);
        // Set only when the key is present; an empty object still yields an error, with its
        // default fields.
        out = error;
    });
}

void ReadAdNetwork(Section& s, ads::LocalAdNetworkSettings& n) {
    s.Number("fillRate", n.fillRate, 0, 1);
    s.Number("minLatency", n.minLatency, 0);
    s.Number("maxLatency", n.maxLatency, 0);
    // Compared after both reads, so a file that gives only one of them is checked against the
    // other's default.
    if (n.maxLatency < n.minLatency) s.Fail("maxLatency", "a number of at least minLatency");
    s.Whole("seed", n.seed);
    s.List("failingFormats", [&](const json& v, const std::string& key) {
        n.failingFormats.push_back(s.EnumValue<ads::AdFormat>(v, key, ads::AdFormatNames()));
    });
    s.Object("paidValue", [&](Section& p) {
        p.Text("currencyCode", n.paidValue.currencyCode);
        p.Whole("value", n.paidValue.value);
    });
}

void ReadAdsSdk(Section& s, ads::AdsSdkSettings& a) {
    s.Number("countdownSeconds", a.countdownSeconds, 0);
    s.Flag("settleEachFrame", a.settleEachFrame);
    s.Object("reward", [&](Section& r) {
        r.Text("type", a.reward.type);
        r.Number("amount", a.reward.amount, 0);
    });
}

void ReadConsentSdk(Section& s, consent::ConsentSdkSettings& c) {
    s.Flag("playerInEea", c.playerInEea);
    s.Flag("formAvailable", c.formAvailable);
    s.Text("deviceHashedId", c.deviceHashedId);
    s.Number("latency", c.latency, 0);
    ReadFormError(s, "updateError", c.updateError);
    ReadFormError(s, "loadError", c.loadError);
    ReadFormError(s, "showError", c.showError);
    // Goes through a string because Text fills one; with no key the default path is put back.
    std::string storage = c.storageFile.string();
    s.Text("storageFile", storage);
    c.storageFile = storage;
    s.Flag("settleEachFrame", c.settleEachFrame);
}

void Read(const json& root, AdsConfig& c) {
    Section s(root, "");
    s.Text("bannerID", c.bannerID);
    s.Text("interstitialID", c.interstitialID);
    s.Text("rewardedVideoID", c.rewardedVideoID);
    s.Text("rewardedInterstitialID", c.rewardedInterstitialID);
    s.Text("appOpenID", c.appOpenID);
    s.Enum("bannerPozisyonu", c.bannerPozisyonu, ads::AdPositionNames());
    s.Enum("orientation", c.orientation, ads::ScreenOrientationNames());
    s.List("testDeviceHashedIds", [&](const json& v, const std::string& key) {
        s.Expect(v, key, v.is_string() && IsHashedDeviceId(v.get<std::string>()),
                 "a hashed device identifier in the 8-4-4-4-12 hexadecimal form");
        c.testDeviceHashedIds.push_back(v.get<std::string>());
    });
    s.Object("adNetwork", [&](Section& n) { ReadAdNetwork(n, c.adNetwork); });
    s.Object("adsSdk", [&](Section& a) { ReadAdsSdk(a, c.adsSdk); });
    s.Object("consentSdk", [&](Section& k) { ReadConsentSdk(k, c.consentSdk); });
    s.Done();
}

}  // namespace

bool AdsConfig::Parse(const std::string& fileName, const std::string& text, AdsConfig& config, std::string& error) {
    AdsConfig read;
    try {
        // The parsed JSON is a temporary that lives until Read returns, as the Sections'
        // references need.
        Read(json::parse(text), read);
    } catch (const json::parse_error& fault) {
        error = fileName + ": not valid JSON at byte " + std::to_string(fault.byte);
        return false;
    } catch (const json::out_of_range& fault) {  // a number beyond double range
        error = fileName + ": not valid JSON: " + fault.what();
        return false;
    } catch (const ConfigFault& fault) {
        error = fileName + ": " + fault.message;
        return false;
    }
    // Keys absent from the text now hold the struct's defaults, not what `config` held before.
    config = std::move(read);
    return true;
}

bool AdsConfig::Load(const std::filesystem::path& file, AdsConfig& config, std::string& error) {
    std::string text, reason;
    if (!ReadWholeFile(file, text, reason)) {
        error = file.string() + ": cannot be read (" + reason + ")";
        return false;
    }
    return Parse(file.string(), text, config, error);
}

}  // namespace skid
