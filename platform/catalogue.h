#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Message catalogues: the program's texts are looked up by their English text in the text domain
// "pelorin"; without a catalogue for the user's language the English text comes back.
namespace platform {

inline constexpr const char* kTextDomain = "pelorin";

// Binds the text domain to `localeFolder` (normally the folder "locale" beside the program) with
// UTF-8 output, and takes the message language from the user's environment. Safe to call again.
void initCatalogue(const std::filesystem::path& localeFolder);

// The folder "locale" beside the running program.
std::filesystem::path defaultLocaleFolder();

// The translation of `english`, UTF-8.
std::string tr(std::string_view english);

// Marks a text that a table keeps for a later tr(), so that the catalogue template lists it.
constexpr const char* N_(const char* english) {
    return english;
}

} // namespace platform
