#pragma once
// COM-style result codes, as the picture class reports its loads and saves.

#include <cstdint>

using HRESULT = int32_t;

#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef S_FALSE
#define S_FALSE ((HRESULT)1)
#endif
#ifndef E_FAIL
// The unsigned literal has its top bit set, so the cast makes it negative and FAILED is true for
// it.
#define E_FAIL ((HRESULT)0x80004005u)
#endif
#ifndef E_NOTIMPL
#define E_NOTIMPL ((HRESULT)0x80004001u)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057u)
#endif
#ifndef E_OUTOFMEMORY
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#endif
#ifndef SUCCEEDED
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#endif
#ifndef FAILED
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif

// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) and HRESULT_FROM_WIN32(ERROR_WRITE_FAULT).
inline constexpr HRESULT kHresultFileNotFound = static_cast<HRESULT>(0x80070002u);
inline constexpr HRESULT kHresultWriteFault = static_cast<HRESULT>(0x8007001Du);
// HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE): a picture whose declared size is above the limit.
inline constexpr HRESULT kHresultPictureTooLarge = static_cast<HRESULT>(0x800700DFu);
