/*
 * Finds classes by name at run time and uses that to write and read object graphs through
 * CArchive. WriteObject gives each new class and object the next number and writes a later
 * occurrence as that number only. ReadObject rebuilds the same numbering by appending to its
 * tables in the same order, so the two must change together. Both call Serialize on the object,
 * which may come back here for the objects it holds.
 */
#include "platform/Object.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Archive.h"

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

// Follows the base links and compares record addresses, not names. A class counts as derived from
// itself, and a null base gives false.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

namespace {
struct ClassRegistry {
    std::mutex lock;
    std::map<std::string, const CRuntimeClass*> byName;
};
ClassRegistry& Registry() {
    // Made on first use, because registrars in different source files run in no fixed order, and
    // never deleted, so that lookups during program exit still work.
    static ClassRegistry* r = new ClassRegistry;
    return *r;
}
}  // namespace

void CRuntimeClass::Register(const CRuntimeClass* cls) {
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    // With two classes of one name, emplace keeps the first registered.
    r.byName.emplace(cls->m_lpszClassName, cls);
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    if (!className) return nullptr;
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.byName.find(className);
    return it == r.byName.end() ? nullptr : it->second;
}

// Object tags of the class library's archive format.
namespace {
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
}  // namespace

struct CArchive::ObjectMaps {
    // Classes and objects share one numbering, keyed by address, so a written object must stay
    // alive while the archive is in use: another one reusing its address would be written as a
    // reference to it.
    std::map<const void*, DWORD> stored;  // object or class -> index
    std::vector<const void*> loaded;      // index -> object or class (0 is null)
    std::vector<bool> loadedIsClass;
    DWORD next = 1;
};

// Frees the tables only; the loaded objects belong to whoever received them.
CArchive::~CArchive() { delete m_maps; }

CArchive::ObjectMaps& CArchive::Maps() {
    if (!m_maps) {
        m_maps = new ObjectMaps;
        // Slot 0 stands for null, so the first real entry gets 1, the same number that next starts
        // with when writing.
        m_maps->loaded.push_back(nullptr);
        m_maps->loadedIsClass.push_back(false);
    }
    return *m_maps;
}

void CArchive::WriteObject(const CObject* obj) {
    ObjectMaps& maps = Maps();
    auto writeIndex = [this](DWORD index, bool isClass) {
        // Index 5 is written as 0x0005 for an object and 0x8005 for a class. From 0x7FFF on the
        // long form is needed, since that value is the marker itself and with the class bit would
        // read as kNewClassTag.
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(isClass ? (kClassTag | index) : index);
        } else {
            *this << kBigObjectTag << static_cast<DWORD>(isClass ? (kBigClassTag | index) : index);
        }
    };
    if (!obj) {
        *this << kNullTag;
        return;
    }
    auto seen = maps.stored.find(obj);
    if (seen != maps.stored.end()) {
        writeIndex(seen->second, false);
        return;
    }
    const CRuntimeClass* cls = obj->GetRuntimeClass();
    auto known = maps.stored.find(cls);
    if (known != maps.stored.end()) {
        writeIndex(known->second, true);
    } else {
        *this << kNewClassTag << static_cast<WORD>(cls->m_wSchema);
        const CString name(cls->m_lpszClassName);
        *this << static_cast<WORD>(name.GetLength());
        Write(name.GetString(), static_cast<UINT>(name.GetLength()));
        // The class takes its number before the object: the first object written gets 2, its class
        // 1.
        maps.stored[cls] = maps.next++;
    }
    // Numbered before Serialize, so that an object which leads back to itself is written as a
    // reference instead of recursing without end.
    maps.stored[obj] = maps.next++;
    const_cast<CObject*>(obj)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
    ObjectMaps& maps = Maps();
    WORD tag = 0;
    *this >> tag;
    DWORD bigTag = tag;
    bool isClass = false;
    if (tag == kBigObjectTag) {
        *this >> bigTag;
        isClass = (bigTag & kBigClassTag) != 0;
        bigTag &= ~kBigClassTag;
    } else if (tag != kNewClassTag) {
        // kNewClassTag also has the class bit set, which is why it is kept out of this branch.
        isClass = (tag & kClassTag) != 0;
        bigTag = tag & ~kClassTag;
    }
    if (tag == kNullTag) return nullptr;

    const CRuntimeClass* cls = nullptr;
    UINT schema = 0;
    if (tag == kNewClassTag) {
        WORD wSchema = 0, nameLen = 0;
        *this >> wSchema >> nameLen;
        // Accepts lengths of 1 to 63 that the archive can still supply, checked before the name is
        // read.
        if (nameLen == 0 || nameLen >= 64 || nameLen > BytesLeft())
            throw CArchiveException(CArchiveException::badClass, "bad class name in archive");
        std::string name(nameLen, '\0');
        ReadExact(name.data(), nameLen);
        cls = CRuntimeClass::FromName(name.c_str());
        if (!cls || !cls->m_pfnCreateObject) throw CArchiveException(CArchiveException::badClass, "unknown class in archive");
        // The stored schema is handed on as it is, even when it differs from
        // the class's own: Serialize reads it through GetObjectSchema.
        schema = wSchema;
        if (maps.loaded.size() >= kMaxMapCount) throw CArchiveException(CArchiveException::badIndex, "too many archive objects");
        maps.loaded.push_back(cls);
        maps.loadedIsClass.push_back(true);
    } else if (isClass) {
        if (bigTag == 0 || bigTag >= maps.loaded.size() || !maps.loadedIsClass[bigTag])
            throw CArchiveException(CArchiveException::badIndex, "bad class index in archive");
        cls = static_cast<const CRuntimeClass*>(maps.loaded[bigTag]);
        schema = cls->m_wSchema;
    } else {
        // A number that belongs to a class is refused here, as the cast below would otherwise
        // treat a class record as an object.
        if (bigTag >= maps.loaded.size() || maps.loadedIsClass[bigTag])
            throw CArchiveException(CArchiveException::badIndex, "bad object index in archive");
        CObject* obj = static_cast<CObject*>(const_cast<void*>(maps.loaded[bigTag]));
        if (expected && obj && !obj->IsKindOf(expected)) throw CArchiveException(CArchiveException::badClass, "object of another class");
        // Hands out the same pointer as before, so several holders may share one object; it may
        // still be loading if the reference comes from inside its own Serialize.
        return obj;
    }
    if (expected && !cls->IsDerivedFrom(expected)) throw CArchiveException(CArchiveException::badClass, "object of another class");
    CObject* obj = cls->CreateObject();
    const size_t index = maps.loaded.size();
    // Entered before Serialize, so that references back to this object resolve and objects nested
    // in it get the numbers that the writer gave them.
    maps.loaded.push_back(obj);
    maps.loadedIsClass.push_back(false);
    // Nested ReadObject calls set m_schema for their own class, so each call puts back the value
    // it found, on failure too.
    UINT saved = m_schema;
    m_schema = schema;
    try {
        obj->Serialize(*this);
    } catch (...) {
        m_schema = saved;
        // The object and whatever it read after itself are gone: a later
        // reference to any of them must fail, not reach freed memory.
        maps.loaded.resize(index);
        maps.loadedIsClass.resize(index);
        delete obj;
        throw;
    }
    m_schema = saved;
    return obj;
}
