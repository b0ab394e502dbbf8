#pragma once
// Where the engine keeps the window that implements one of its ports: the
// installed one, or a do-nothing one of its own so the engine runs headless.

template <class Port>
class InstalledPort {
public:
    Port& get() { return *installed_; }

    // Installs a port; nullptr restores the do-nothing one. Returns the
    // previously installed port (nullptr when it was the do-nothing one).
    Port* install(Port* port)
    {
        Port* previous = installed_ == &headless_ ? nullptr : installed_;
        installed_ = port ? port : &headless_;
        return previous;
    }

private:
    Port headless_;
    Port* installed_ = &headless_;
};
