// The shared reading helpers of the entities.
#include "movement/scan.h"


namespace vorn::scan {

std::int64_t count_newlines(std::int64_t from, std::int64_t to) {
    return count_line_breaks(text(), from, to);
}

}  // namespace vorn::scan
