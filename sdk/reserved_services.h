#pragma once
// The four host interfaces the plug-in never calls. p0 is only tested for presence; p3, p8 and p9
// are carried in the interface table and never used. Each keeps one reserved slot so that it is
// an interface a host implements like the others.

class IAppReserved0 {
  public:
    virtual void Reserved0() = 0;  // slot 0

  protected:
    ~IAppReserved0() = default;
};

class IAppReserved3 {
  public:
    virtual void Reserved0() = 0;  // slot 0

  protected:
    ~IAppReserved3() = default;
};

class IAppReserved8 {
  public:
    virtual void Reserved0() = 0;  // slot 0

  protected:
    ~IAppReserved8() = default;
};

class IAppReserved9 {
  public:
    virtual void Reserved0() = 0;  // slot 0

  protected:
    ~IAppReserved9() = default;
};
