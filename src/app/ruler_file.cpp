#include "app/ruler_file.h"

#include <cstdio>

#include "display/display.h"
#include "editing/editing.h"
#include "core/regular_file.h"

namespace vorn {

// A letter that names nothing ends the file without a word at start-up.
void read_ruler_file_zero() {
    FileStream file = open_fixed_name("Ruler0.Txt");
    if (!file) return;
    read_ruler_entries(file.get(), RulerEntryForm::one_after);
    file.reset();
    show_ruler();
}

}  // namespace vorn
