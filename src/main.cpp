/*
 * Runs the editor on the arguments after the program name and returns its result.
 */
#include <span>

#include "app/app.h"

int main(int argc, char** argv) {
    return vorn::run_editor(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
}
