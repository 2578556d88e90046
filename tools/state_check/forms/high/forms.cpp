// One write of another folder's state on each line, a form each.
#include "low/low.h"

void forms() {
    editor.low.count = 1;
    editor.low.count += 1;
    editor.low.count <<= 1;
    editor.low.count++;
    --editor.low.count;
    std::exchange(editor.low.count, 0);
    editor.low.names.push_back("x");
    editor.low.names[0].clear();
    LowState& low = editor.low;
    for (std::string& name : editor.low.names) name.clear();
    editor.buffers[editor.current].low.count = 2;
    editor.low = {};
}
