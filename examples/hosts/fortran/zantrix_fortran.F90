! A Fortran host linked against the Zantrix library. It registers the
! table 0,1,2 -> 0,10,20 and evaluates it inside, beyond both ends, and
! under numbers that name no table.
!
! The interfaces spell out the library's convention: every argument by
! reference, which is Fortran's own way, and the name's length by value as
! a trailing argument, where Fortran would pass a character length of its
! own. bind(C) gives the plain export names. On 32-bit x86 the calls are
! stdcall: compile with -DZANTRIX_STDCALL there (gfortran's preprocessor
! knows no target macros to tell by itself).
!
!   gfortran zantrix_fortran.F90 -L lib -lzantrix -o zantrix_fortran
!   i686-w64-mingw32-gfortran -DZANTRIX_STDCALL zantrix_fortran.F90 zantrix.dll.a -o zantrix_fortran.exe
program zantrix_fortran
    use, intrinsic :: iso_c_binding, only: c_char, c_double, c_int32_t
    implicit none

    interface
        function NewTable(x, y, n, name, namelen) bind(C, name="NewTable")
            import :: c_char, c_double, c_int32_t
#ifdef ZANTRIX_STDCALL
            !GCC$ ATTRIBUTES STDCALL :: NewTable
#endif
            real(c_double), intent(in) :: x(*), y(*)
            integer(c_int32_t), intent(in) :: n
            character(kind=c_char), intent(in) :: name(*)
            integer(c_int32_t), value :: namelen
            integer(c_int32_t) :: NewTable
        end function NewTable

        ! An absent number is passed as a null pointer.
        function yTable(x, number) bind(C, name="yTable")
            import :: c_double, c_int32_t
#ifdef ZANTRIX_STDCALL
            !GCC$ ATTRIBUTES STDCALL :: yTable
#endif
            real(c_double), intent(in) :: x
            integer(c_int32_t), intent(in), optional :: number
            real(c_double) :: yTable
        end function yTable
    end interface

    real(c_double), parameter :: x(3) = [0.0_c_double, 1.0_c_double, 2.0_c_double]
    real(c_double), parameter :: y(3) = [0.0_c_double, 10.0_c_double, 20.0_c_double]
    character(len=*), parameter :: name = 'ramp'
    integer(c_int32_t) :: ramp

    ramp = NewTable(x, y, size(x, kind=c_int32_t), name, len(name, kind=c_int32_t))
    print '(a, i0)', 'ramp is table ', ramp
    print '(a, f8.3)', 'yTable(0.5) = ', yTable(0.5_c_double, ramp)
    print '(a, f8.3)', 'yTable(3)   = ', yTable(3.0_c_double, ramp)
    print '(a, f8.3)', 'yTable(-1)  = ', yTable(-1.0_c_double, ramp)
    print '(a, f8.3)', 'table 99    = ', yTable(0.5_c_double, 99_c_int32_t)
    print '(a, f8.3)', 'no table    = ', yTable(0.5_c_double)
end program zantrix_fortran
