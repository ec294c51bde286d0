#pragma once
// The command line's value checks: each refuses what the game could not mean with a plain reason, before
// CLI11 converts the text (it would turn a seed of -1 into 18446744073709551615 and accept nan seconds).

#include <CLI/CLI.hpp>

#include <cstdint>

class OptionChecks {
public:
    // A whole number from `min` to `max`, written in plain digits.
    static CLI::Validator WholeNumber(int64_t min, int64_t max);
    // A seed: plain digits that fit in 64 bits.
    static CLI::Validator Seed();
    // A finite number of seconds, zero or more.
    static CLI::Validator Seconds();
    static CLI::Validator NonEmpty();
};
