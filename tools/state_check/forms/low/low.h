/*
 * Declares the state that high/forms.cpp, in another folder, writes as editor.low.
 */
#pragma once
struct LowState {
    int count = 0;
    std::vector<std::string> names;
};
void count_up();
