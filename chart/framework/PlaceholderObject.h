// CPlaceholderObject: the content of a chart tab that has nothing to show.
// It draws nothing and closes without work; it only remembers whether its
// tab is the active one.
#pragma once

class CDC;
class CVqView;

class CPlaceholderObject {
public:
    CPlaceholderObject(CVqView* host, int mode) : m_pHost(host), m_nMode(mode) {}

    int GetMode() const { return m_nMode; }
    CVqView* GetHost() const { return m_pHost; }
    void Close() {}
    void Draw(CDC*) {}
    void SetActive(int value) { m_nActive = value; }
    int IsActive() const { return m_nActive; }
    // Host notices change nothing here; 0.
    int OnNotify(int, int) { return 0; }

private:
    CVqView* m_pHost;
    int m_nMode;
    int m_nActive = 0;
};
