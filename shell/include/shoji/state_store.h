#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace shoji {

// The application's store of shared values, one a type, which plugins register in
// their setup and their command handlers find again.
class StateStore {
public:
    template<typename T>
    void manage(std::shared_ptr<T> value)
    {
        std::lock_guard guard(m_lock);
        m_values[std::type_index(typeid(T))] = std::move(value);
    }

    template<typename T>
    std::shared_ptr<T> find() const
    {
        std::lock_guard guard(m_lock);
        auto it = m_values.find(std::type_index(typeid(T)));
        return it == m_values.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

private:
    mutable std::mutex m_lock;
    std::map<std::type_index, std::shared_ptr<void>> m_values;
};

}
