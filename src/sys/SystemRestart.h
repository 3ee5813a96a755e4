#pragma once

// Restarts Windows. Start-up restarts through this seam once the sequence asked for it and is
// closed; tests put their own in its place.
class SystemRestart {
public:
    virtual ~SystemRestart() = default;
    // Asks Windows to restart (it does so once this process has ended).
    virtual void Restart() = 0;
};
