#pragma once

// The system loader with a count of every open and close per handle.

#include <map>
#include <string>
#include <vector>

#include "fitting/ModuleLoader.h"

namespace kx::testing {

class CountingModuleLoader : public ModuleLoader {
public:
    CountingModuleLoader() { SetModuleLoader(this); }
    ~CountingModuleLoader() override { SetModuleLoader(nullptr); }

    void* Open(const std::string& Path) override
    {
        OpenedPaths.push_back(Path);
        void* h = SystemModuleLoader().Open(Path);
        if (h != nullptr) ++Opens[h];
        return h;
    }
    void* Symbol(void* Handle, const char* Name) override { return SystemModuleLoader().Symbol(Handle, Name); }
    void Close(void* Handle) override
    {
        ++Closes[Handle];
        SystemModuleLoader().Close(Handle);
    }
    std::string LastError() const override { return SystemModuleLoader().LastError(); }

    int TotalOpens() const { return Total(Opens); }
    int TotalCloses() const { return Total(Closes); }
    // Every handle opened was closed exactly as often, and nothing else was closed.
    bool Balanced() const { return Opens == Closes; }

    std::vector<std::string> OpenedPaths;
    std::map<void*, int> Opens;
    std::map<void*, int> Closes;

private:
    static int Total(const std::map<void*, int>& m)
    {
        int n = 0;
        for (const auto& [h, c] : m) n += c;
        return n;
    }
};

}  // namespace kx::testing
