#include "core/Locator.h"

Locator& Locator::instance() {
    static Locator registry;
    return registry;
}

void* Locator::instanceOf(std::type_index type) {
    const auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw std::logic_error(std::string("service not registered: ") + type.name());
    if (it->second.instance)
        return it->second.instance.get();
    // Services that the factory looks up are made, and recorded, before the one that asked for them.
    auto made = it->second.make();
    Entry& entry = m_entries.at(type);
    entry.instance = std::move(made);
    m_madeInOrder.push_back(type);
    return entry.instance.get();
}

void Locator::reset() {
    while (!m_madeInOrder.empty()) {
        m_entries.at(m_madeInOrder.back()).instance.reset();
        m_madeInOrder.pop_back();
    }
    m_entries.clear();
}
