#pragma once

// The questions only one feature answers. Each is a small interface that
// the feature answering it registers here before the window builds anything
// (IQxFeature::RegisterServices); the window and the other features look it
// up by its type and do without it when no feature offers it.

#include <map>
#include <typeindex>
#include <typeinfo>

namespace qx {

class TQxServices
{
public:
    // `service` answers the questions of interface T; it must outlive the
    // window. As with panels, the first feature to offer T answers it: a
    // later registration of T is ignored.
    template <class T>
    void Add(T &service)
    {
        FServices.emplace(std::type_index(typeid(T)), static_cast<void *>(&service));
    }

    // The registered answer to T, or null when no feature offers it.
    template <class T>
    T *Find() const
    {
        const auto it = FServices.find(std::type_index(typeid(T)));
        return it == FServices.end() ? nullptr : static_cast<T *>(it->second);
    }

private:
    // Stored as the T* each was added as, so the cast back is exact.
    std::map<std::type_index, void *> FServices;
};

} // namespace qx
