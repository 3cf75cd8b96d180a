/*
 * Turns the player's choice into a one-word text file and back. Save writes a temporary file and
 * renames it over the record; Load maps the first word back to a choice, and Clear deletes the
 * record. The object holds only the path, so no choice is cached here.
 */
#include "platform/consent_sdk/ConsentStore.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/core/WholeFile.h"
#include "platform/log/Log.h"

namespace skid::consent {
namespace {
// Save writes these words and Load compares against them, so changing one makes existing records
// load as no choice.
constexpr const char* kConsent = "consent";
constexpr const char* kRefuse = "refuse";
}  // namespace

ConsentStore::ConsentStore(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<ConsentChoice> ConsentStore::Load() const {
    if (file_.empty()) return std::nullopt;
    // The file holds one word; anything longer is not a choice this store made.
    constexpr std::size_t kMostBytes = 256;
    std::string text, error;
    if (!ReadWholeFile(file_, text, error, kMostBytes)) return std::nullopt;
    std::istringstream in(text);
    std::string word;
    // Extraction skips whitespace, so the newline from Save does no harm; an empty file yields no
    // choice.
    if (!(in >> word)) return std::nullopt;
    if (word == kConsent) return ConsentChoice::Consent;
    if (word == kRefuse) return ConsentChoice::Refuse;
    return std::nullopt;
}

bool ConsentStore::Save(ConsentChoice choice) const {
    if (file_.empty()) return true;
    std::error_code error;
    // A failure here surfaces below, when the temporary file cannot be opened.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
    const std::filesystem::path temporary = file_.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename, which Windows can refuse for an
        // open file.
        std::ofstream out(temporary, std::ios::trunc);
        out << (choice == ConsentChoice::Consent ? kConsent : kRefuse) << '\n';
        out.flush();
        if (!out) {
            Log::Error("consent SDK: cannot write " + temporary.string() + "; the choice is kept until the game ends");
            return false;
        }
    }
    std::filesystem::rename(temporary, file_, error);
    if (error) {
        Log::Error("consent SDK: cannot replace " + file_.string() + ": " + error.message());
        return false;
    }
    return true;
}

bool ConsentStore::Clear() const {
    if (file_.empty()) return true;
    std::error_code error;
    // Removing a missing file sets no error, so clearing twice succeeds.
    std::filesystem::remove(file_, error);
    if (error) Log::Error("consent SDK: cannot remove " + file_.string() + ": " + error.message());
    return !error;
}

}  // namespace skid::consent
