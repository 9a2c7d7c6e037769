/*
 * Keeps image pixels in one anonymous shared memory block of the whole size. access returns a
 * pointer only for a range lying wholly inside it.
 */
#include "mapped_store.h"

bool MappedStore::create(size_t size)
{
    return memory_.create(size, "orvane-image");
}

void MappedStore::close()
{
    memory_.close();
}

uint8_t* MappedStore::access(size_t offset, size_t length) const
{
    // offset is checked against size first, so size() - offset cannot wrap and a huge length
    // cannot overflow.
    if (!isValid() || offset > size() || length > size() - offset)
        return nullptr;
    return data() + offset;
}
