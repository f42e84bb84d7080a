#pragma once
// One word level of a word-mode table: its row number, the keyword (category)
// shown above the field, and a flag kept with the row.

#include <string>

struct ModleFindWord {
    int num = 0;
    std::string ModleKeyWords;
    int canTranslate = 0;
};
