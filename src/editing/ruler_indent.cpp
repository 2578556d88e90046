// The indent column commands: "LS" puts it at the cursor, "LD" and "LI" move it by the
// repeat count. The indent column always stays on the ruler, columns 1 to 132.
#include <algorithm>

#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"

namespace vorn {
namespace {

// The sum is taken at full width: an indent column and a count of 16 bits each may
// together pass what 16 bits hold.
void set_indent_column(std::int64_t column) {
    editor.editing.indent_column =
        static_cast<std::int16_t>(std::clamp<std::int64_t>(column, 1, ruler_columns));
    show_ruler();
}

}  // namespace

void indent_at_cursor() { set_indent_column(editor.terminal.cursor_col); }
void indent_left() { set_indent_column(std::int64_t{editor.editing.indent_column} - editor.repeat_count); }
void indent_right() { set_indent_column(std::int64_t{editor.editing.indent_column} + editor.repeat_count); }

}  // namespace vorn
