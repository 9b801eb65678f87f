#pragma once

/// Base of every configuration asset the configuration registries hold. Assets are authored data,
/// read-only for the whole run; the registries find them by their exact run-time type.
class BaseConfig {
public:
    virtual ~BaseConfig() = default;
};
