// SPDX-License-Identifier: GPL-2.0-or-later
// The error box's text rules and the message formatting.
#include "platform/messages.h"

#include <gtest/gtest.h>

namespace tuilage {
namespace {

// Pins the exact wording of filled-in messages, the closing full stop, and the title taken from a
// program path. Whole strings are compared, so a changed accent or space in a message fails here.
// The three functions are checked separately, not chained.
TEST(Messages, FormatFillsThePlaceholder) {
    EXPECT_EQ(formatMessage(text::cannotOpenFile, "/tmp/a.txt"), "Impossible d'ouvrir le fichier /tmp/a.txt");
    EXPECT_EQ(formatMessage(text::cannotOpenFile, ""), "Impossible d'ouvrir le fichier ");
    EXPECT_EQ(formatMessage(text::unknownExtension, "jpg"), "Extension de fichier graphique inconnue (.jpg)");
    EXPECT_EQ(formatMessage(text::notAnInteger, ""), "'' n'est pas une valeur entière correcte");
    // This message has no placeholder, so the argument leaves no trace.
    EXPECT_EQ(formatMessage(text::badBitmap, "x"), "Image bitmap incorrecte");
}

TEST(Messages, FullStopOnlyAfterCharactersThatSortAfterTheStop) {
    // The last character decides: ')' 0x29 and '-' 0x2D sort below '.' 0x2E and get nothing, '/'
    // 0x2F gets a stop. The final é must count as above, though its last byte, 0xA9, is negative
    // as a signed char.
    const std::pair<const char*, const char*> cases[] = {
        {"Image bitmap incorrecte", "Image bitmap incorrecte."},
        {"Extension de fichier graphique inconnue (.jpg)", "Extension de fichier graphique inconnue (.jpg)"},
        {"Impossible d'ouvrir le fichier ", "Impossible d'ouvrir le fichier "},
        {"'' n'est pas une valeur entière correcte", "'' n'est pas une valeur entière correcte."},
        {"Le texte dépasse la capacité du mémo", "Le texte dépasse la capacité du mémo."},
        {"fichier /tmp/", "fichier /tmp/."},
        {"niveau 7", "niveau 7."},
        {"fin.", "fin."},
        {"fin-", "fin-"},
        {"café", "café."},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(withFullStop(text), shown) << text;
}

TEST(Messages, ApplicationTitleFromTheProgramFile) {
    // Dots in the folder do not matter, and the name is cut at its first dot: Project1.v2.exe
    // gives Project1. TUILAGE keeps only its first capital, but tuilage does not gain one.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/tuilage", "tuilage"},      {"tuilage", "tuilage"},
        {"/opt/x/Tuilage.exe", "Tuilage"},    {"./TUILAGE", "Tuilage"},
        {"/a.b/Project1.v2.exe", "Project1"}, {"", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(applicationTitle(path), title) << path;
}

}  // namespace
}  // namespace tuilage
