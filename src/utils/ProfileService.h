// A profile service that keeps saved keys: it reloads all of them from the store on init().
#pragma once

namespace utils {

class ProfileService {
public:
    virtual ~ProfileService() = default;
    // Reloads every key of the service from the store, giving missing keys their defaults.
    virtual void init() = 0;
};

} // namespace utils
