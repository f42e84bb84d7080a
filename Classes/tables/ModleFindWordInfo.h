#pragma once
// One word of a word level: smallNum tells it apart within its level, and
// checkFlag says on which side it belongs (1 left: it belongs to the keyword,
// 0 right: it does not). details is the text on the falling item.

#include <string>

struct ModleFindWordInfo {
    int num = 0;
    int smallNum = 0;
    int checkFlag = 0;
    std::string details;
};
