#pragma once
// What every fuzz target shares: a broken contract is reported and aborts, so that libFuzzer
// keeps the input and a replay test fails on it.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

namespace haul::fuzz {

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz contract broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void check(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

/// For a catch (...) after the parser's own error type: any other exception is a finding.
[[noreturn]] inline void failOnOtherException() {
    try {
        throw;
    } catch (const std::exception& e) {
        fail(std::string("unexpected exception ") + typeid(e).name() + ": " + e.what());
    } catch (...) { fail("unexpected exception of a non-standard type"); }
}

}  // namespace haul::fuzz
