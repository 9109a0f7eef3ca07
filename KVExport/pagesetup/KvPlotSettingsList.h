#ifndef KV_PLOT_SETTINGS_LIST_H
#define KV_PLOT_SETTINGS_LIST_H

#include "KvPlotSettings.h"

#include <boost/shared_ptr.hpp>

class CKvPlotSettingsList;

// An iterator over a list of page setups. Use: done() first, then object() and next() while
// done() is false.
class KVEXPORT_API CKvPlotSettingsBaseListIterator
{
public:
    virtual ~CKvPlotSettingsBaseListIterator();
    // A handle to the page setup at the current position.
    virtual CKvPlotSettings object() = 0;
    // True when the iterator is past the last page setup.
    virtual bool done() const = 0;
    virtual void next() = 0;
};

// A list of page setups, behind the list handle CKvPlotSettingsList.
class KVEXPORT_API CKvPlotSettingsBaseList
{
public:
    // The space whose page setups a sublist holds; any value other than 0 and 2 is paper space.
    enum PopulateType
    {
        kModelSpace = 0,
        kPaperSpace = 1,
        kAll = 2
    };

    virtual ~CKvPlotSettingsBaseList();
    virtual CKvPlotSettingsList sublist(PopulateType type) = 0;
    // Adds a new page setup of that name and answers a handle to it.
    virtual CKvPlotSettings append(const CKvString& name) = 0;
    virtual void append(CKvPlotSettings settings) = 0;
    virtual int size() const = 0;
    // A new iterator on the first page setup; the caller owns it.
    virtual CKvPlotSettingsBaseListIterator* newIterator() const = 0;
    // On success the handle refers to the page setup of that name.
    virtual bool with(const CKvString& name, CKvPlotSettings& settings) = 0;
    virtual void remove(const CKvString& name) = 0;
    virtual void clear() = 0;
};

// A value handle to an iterator; copies refer to the same iterator, deleted with the last one.
// An empty handle is done at once.
class KVEXPORT_API CKvPlotSettingsListIterator
{
public:
    // Takes ownership of the iterator (shared from now on).
    explicit CKvPlotSettingsListIterator(CKvPlotSettingsBaseListIterator* iterator);
    CKvPlotSettingsListIterator(const CKvPlotSettingsListIterator& other);
    // A second handle to the same iterator: the source keeps its reference.
    CKvPlotSettingsListIterator(CKvPlotSettingsListIterator&& other);
    CKvPlotSettingsListIterator& operator=(const CKvPlotSettingsListIterator& other);
    ~CKvPlotSettingsListIterator();

    bool done() const;
    // An empty page-setup handle when the iterator handle is empty.
    CKvPlotSettings object();
    void next();

private:
    boost::shared_ptr<CKvPlotSettingsBaseListIterator> m_iterator;
};

// A value handle to a list of page setups; copies refer to the same list, deleted with the last
// one. An empty handle answers an empty list: size 0, nothing found, empty page-setup handles.
class KVEXPORT_API CKvPlotSettingsList
{
public:
    // Takes ownership of a heap list that nothing else owns (shared from now on).
    explicit CKvPlotSettingsList(CKvPlotSettingsBaseList* list = nullptr);
    CKvPlotSettingsList(const CKvPlotSettingsList& other);
    CKvPlotSettingsList& operator=(const CKvPlotSettingsList& other);
    virtual ~CKvPlotSettingsList();

    // The list this handle refers to, or null.
    CKvPlotSettingsBaseList* get() const { return m_list.get(); }
    bool isValid() const { return m_list != nullptr; }

    CKvPlotSettingsList sublist(CKvPlotSettingsBaseList::PopulateType type);
    CKvPlotSettings append(const CKvString& name);
    void append(CKvPlotSettings settings);
    int size() const;
    CKvPlotSettingsListIterator newIterator() const;
    bool with(const CKvString& name, CKvPlotSettings& settings);
    void remove(const CKvString& name);
    void clear();

private:
    boost::shared_ptr<CKvPlotSettingsBaseList> m_list;
};

#endif
