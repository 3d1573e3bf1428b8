#pragma once

#include <cstdlib>
#include <string>

// The home folder that "~" names, set for a scope and then put back.
class ScopedHome
{
public:
    explicit ScopedHome(const std::string& home)
    {
        const char* const previous = std::getenv("HOME");
        hadHome_ = previous != nullptr;
        previous_ = hadHome_ ? previous : "";
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome()
    {
        if (hadHome_)
            ::setenv("HOME", previous_.c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    bool hadHome_ = false;
    std::string previous_;
};
