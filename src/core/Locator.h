#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

// The process-wide service registry: one shared instance per registered type, made at its first
// lookup. Lookups happen on the main thread.
class Locator {
public:
    template <typename T> using Factory = std::function<std::unique_ptr<T>()>;

    static Locator& instance();

    template <typename T> void registerLazySingleton(Factory<T> factory) {
        if (isRegistered<T>())
            throw std::logic_error(std::string("service registered twice: ") + typeid(T).name());
        m_entries.emplace(std::type_index(typeid(T)),
                          Entry{[factory = std::move(factory)]() -> std::shared_ptr<void> {
                                    return std::shared_ptr<T>(factory());
                                },
                                nullptr});
    }

    template <typename T> bool isRegistered() const { return m_entries.contains(std::type_index(typeid(T))); }

    template <typename T> T& get() { return *static_cast<T*>(instanceOf(std::type_index(typeid(T)))); }

    // Drops every registration; instances go in the reverse order of their making (tests).
    void reset();

private:
    struct Entry {
        std::function<std::shared_ptr<void>()> make;
        std::shared_ptr<void> instance;
    };

    void* instanceOf(std::type_index type);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_madeInOrder;
};

inline Locator& locator() {
    return Locator::instance();
}
