#pragma once
// Widgets that the editing makes inside the window's boxes: they go with the
// object that made them unless the window has already deleted them with their
// parents.
#include <QObject>
#include <QPointer>

#include <vector>

class OwnedWidgets {
public:
    OwnedWidgets() = default;
    OwnedWidgets(const OwnedWidgets&) = delete;
    OwnedWidgets& operator=(const OwnedWidgets&) = delete;
    ~OwnedWidgets()
    {
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
            delete it->data();
    }
    template <class T>
    T* Keep(T* object)
    {
        objects_.emplace_back(object);
        return object;
    }

private:
    std::vector<QPointer<QObject>> objects_;
};
