// CObject and CRuntimeClass: run-time class records with creation by class
// name, IsKindOf, and serialisation of objects with their class through
// CArchive. Classes declare themselves with the macros below.
#pragma once

#include "platform/WinTypes.h"

class CArchive;
class CObject;

// One static record per class, linked to that of its base; its address is the identity of the
// class, so records must not be copied for comparison.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF when the class is not serialisable
    // Null for a class declared with IMPLEMENT_DYNAMIC, which can be identified but not created by
    // name.
    CObject* (*m_pfnCreateObject)();
    // Null only ends the chain; CObject's own record has it.
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // Registry of classes by name (filled by the IMPLEMENT_ macros).
    static const CRuntimeClass* FromName(const char* className);
    static void Register(const CRuntimeClass* cls);
};

// Registers a class at static-initialisation time.
struct RuntimeClassRegistrar {
    // Runs before main for a static registrar; a lookup by name from an earlier static initialiser
    // may not find the class yet.
    explicit RuntimeClassRegistrar(const CRuntimeClass* cls) { CRuntimeClass::Register(cls); }
};

// The virtual GetRuntimeClass lets a base pointer report the real class. A derived class that
// leaves out the macros reports its base's record instead.
class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive&) {}
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    bool IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

    static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(name) (&name::class##name)

// Leaves the class in a public section, so members declared after it are public until the next
// access label.
#define DECLARE_DYNAMIC(name)                                   \
public:                                                         \
    static const CRuntimeClass class##name;                     \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name) \
    DECLARE_DYNAMIC(name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(name) DECLARE_DYNCREATE(name)

// Belongs in one source file per class, as it defines the static record. The name is pasted into
// identifiers and so must be unqualified. Classes without a creator are registered too, but
// ReadObject rejects them.
#define CORVEL_IMPLEMENT_RUNTIME(name, base, schema, creator)                                          \
    const CRuntimeClass name::class##name = {#name, static_cast<int>(sizeof(name)), schema, creator,  \
                                             RUNTIME_CLASS(base)};                                     \
    const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }                \
    static RuntimeClassRegistrar s_register##name(RUNTIME_CLASS(name));

#define IMPLEMENT_DYNAMIC(name, base) CORVEL_IMPLEMENT_RUNTIME(name, base, 0xFFFF, nullptr)
// Needs a default constructor, since objects are created before any data is known.
#define IMPLEMENT_DYNCREATE(name, base)                          \
    CObject* name::CreateObject() { return new name; }           \
    CORVEL_IMPLEMENT_RUNTIME(name, base, 0xFFFF, name::CreateObject)
// Differs from IMPLEMENT_DYNCREATE only in the schema, which IsSerializable tests; 0xFFFF here
// would make the class count as not serialisable.
#define IMPLEMENT_SERIAL(name, base, schema)                     \
    CObject* name::CreateObject() { return new name; }           \
    CORVEL_IMPLEMENT_RUNTIME(name, base, schema, name::CreateObject)

// Gives null for a null object or one of another class. T needs its own DECLARE_ macro, because
// RUNTIME_CLASS names a member formed from T's name.
template <typename T>
T* DynamicDowncast(CObject* obj) {
    return (obj && obj->IsKindOf(RUNTIME_CLASS(T))) ? static_cast<T*>(obj) : nullptr;
}
#define DYNAMIC_DOWNCAST(cls, obj) DynamicDowncast<cls>(obj)
